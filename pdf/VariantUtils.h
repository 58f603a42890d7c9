#pragma once

#include <QVariant>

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
    /// conversion exists or succeeds. Reals compare within 1e-4. A name never equals a string.
    /// Works on copies; the caller's values are not changed.
    static bool areEqual(QVariant a, QVariant b);
};

} // namespace pdf
