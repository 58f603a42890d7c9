#pragma once

#include <QMetaType>
#include <QVariant>

#include <memory>

class QDataStream;

namespace pdf {

/// A PDF value that is to be written as an indirect object. It holds the object itself, not an
/// object number; the writer numbers it. In a QVariant it travels as a `pdf::ReferencePtr`.
class Reference
{
public:
    Reference() = default;
    explicit Reference(const QVariant& value) : m_value(value) {}
    Reference(const Reference&) = default;
    Reference(Reference&&) noexcept = default;
    Reference& operator=(const Reference&) = default;
    Reference& operator=(Reference&&) noexcept = default;

    const QVariant& value() const { return m_value; }

    /// True when the value holds a `pdf::ReferencePtr`.
    static bool isReference(const QVariant& value);
    /// The value itself when it already is a reference (never wrapped twice), else a new
    /// reference to it.
    static QVariant variant(const QVariant& value);
    /// The referenced value of a reference, one level only; any other value unchanged.
    static QVariant dereference(const QVariant& value);

private:
    QVariant m_value;
};

using ReferencePtr = std::shared_ptr<Reference>;

/// Writes the referenced value as one QVariant; a null pointer writes an invalid variant.
QDataStream& operator<<(QDataStream& stream, const ReferencePtr& reference);
/// Reads into the object the pointer holds (every holder sees the new value); makes one when null.
QDataStream& operator>>(QDataStream& stream, ReferencePtr& reference);

} // namespace pdf

Q_DECLARE_METATYPE(pdf::ReferencePtr)
