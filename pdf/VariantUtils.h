#pragma once

#include <QVariant>

class QDataStream;

namespace pdf {

/// Helpers over PDF values held in QVariants (names, references, streams, lists, maps,
/// numbers, strings, booleans).
class VariantUtils
{
public:
    VariantUtils() = delete;

    /// Deep equality of two PDF values. A reference is compared by what it refers to (one level
    /// per nesting level); values of different types are compared after converting the second
    /// to the first's type (or else the first to the second's), and are unequal when neither
    /// conversion exists or succeeds. Reals compare within 1e-4 (equal infinities are equal).
    /// A name never equals a string. Works on copies; the caller's values are not changed.
    static bool areEqual(QVariant a, QVariant b);

    /// Deepest nesting of arrays, dictionaries, references, streams and colours that readValue
    /// accepts.
    static constexpr int kMaxReadDepth = 64;

    /// Reads one value written as a QVariant, giving what `stream >> QVariant` gives, except
    /// that arrays, dictionaries, references, streams and variants holding variants are read by
    /// a toolbox::qt::BoundedVariantReader so that their nesting is counted (Qt's reader recurses
    /// without limit). A value nested deeper than kMaxReadDepth
    /// (counted across nested readValue calls on this thread, so colours inside colour spaces
    /// count too) marks the stream ReadCorruptData and reads as an invalid variant. Streams set to
    /// a version before Qt 5.0 are left to Qt's reader.
    static QVariant readValue(QDataStream& stream);
};

} // namespace pdf
