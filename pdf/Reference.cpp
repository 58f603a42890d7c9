/*
 * Wraps values as references inside QVariant, unwraps them, and streams them by their content
 * alone, so the reference itself leaves no mark in the data.
 */
#include "pdf/Reference.h"

#include "pdf/VariantUtils.h"

#include <QDataStream>

namespace pdf {

bool Reference::isReference(const QVariant& value)
{
    return value.userType() == qMetaTypeId<ReferencePtr>();
}

QVariant Reference::variant(const QVariant& value)
{
    // A second wrapping would make dereference, which removes one level, return a reference
    // instead of the value.
    if (isReference(value))
        return value;
    return QVariant::fromValue(std::make_shared<Reference>(value));
}

QVariant Reference::dereference(const QVariant& value)
{
    if (!isReference(value))
        return value;
    // A variant can hold a null ReferencePtr and still pass isReference.
    const auto reference = value.value<ReferencePtr>();
    return reference ? reference->value() : QVariant();
}

QDataStream& operator<<(QDataStream& stream, const ReferencePtr& reference)
{
    return stream << (reference ? reference->value() : QVariant());
}

QDataStream& operator>>(QDataStream& stream, ReferencePtr& reference)
{
    const QVariant value = VariantUtils::readValue(stream);
    if (!reference)
        reference = std::make_shared<Reference>();
    *reference = Reference(value);
    return stream;
}

} // namespace pdf
