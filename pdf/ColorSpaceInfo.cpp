/*
 * Reads a colour-space value and derives its family and component count. create(data) follows
 * references, takes the family name from a bare name or from the first array element, and hands
 * both to create(family, data), which works out the count and checks what the family needs. Bad
 * input is reported by exception, so a caller gets either a complete info or none.
 */
#include "pdf/ColorSpaceInfo.h"

#include "pdf/ColorUtility.h"
#include "pdf/Name.h"
#include "pdf/Reference.h"
#include "pdf/Stream.h"

#include <stdexcept>

namespace pdf {

namespace {

// PDF colour spaces never nest references deeply; a deeper chain is damaged or cyclic.
constexpr int kMaxReferenceDepth = 32;
// No PDF colour space has more components than this (DeviceN is limited to 32 colorants).
constexpr int kMaxComponents = 32;

// Follows at most 32 references. A value that is still a reference after the 32nd step throws, so
// a cycle ends in an error instead of an endless loop.
QVariant resolve(QVariant value)
{
    for (int depth = 0; Reference::isReference(value); ++depth) {
        if (depth == kMaxReferenceDepth)
            throw std::runtime_error("ColorSpaceInfo::view() - too many nested references.");
        value = Reference::dereference(value);
    }
    return value;
}

// Qt may hold a list of plain strings as a QStringList. It counts as an array too, and toList() in
// element() converts it.
bool isArray(const QVariant& value)
{
    return value.userType() == QMetaType::QVariantList || value.userType() == QMetaType::QStringList;
}

// The element at index of an array value, or an invalid variant when there is none.
QVariant element(const QVariant& array, int index)
{
    if (!isArray(array))
        return QVariant();
    const QVariantList list = array.toList();
    return index < list.size() ? list.at(index) : QVariant();
}

// The profile stream is the second array element, and its dictionary entry N gives the count. A
// missing N, or one that is not a number, gives 0 instead of an error; 4 gives 4, and 33 throws.
int iccComponentCount(const QVariant& data)
{
    const QVariant profile = Reference::dereference(element(data, 1));
    // The second test catches a variant of the right type that holds a null pointer, which is
    // dereferenced below.
    if (!Stream::isStream(profile) || !profile.value<StreamPtr>())
        throw std::runtime_error("ColorSpaceInfo::create() - ICCBased color space has no profile stream.");
    const QVariant n = profile.value<StreamPtr>()->dictionary().value(QStringLiteral("N"));
    const int count = n.isValid() ? n.toInt() : 0;
    if (count < 0 || count > kMaxComponents)
        throw std::runtime_error("ColorSpaceInfo::create() - ICCBased component count out of range.");
    return count;
}

std::string colorantName(const QVariant& data)
{
    const QVariant name = element(data, 1);
    if (!name.isValid())
        throw std::runtime_error("ColorSpaceInfo::separationName() - Separation color space has no colorant name.");
    return Name::stdString(name);
}

} // namespace

ColorSpaceInfo::ColorSpaceInfo(QVariant data, eColorSpaceType type, int componentCount)
    : m_data(std::move(data))
    , m_type(type)
    , m_componentCount(componentCount)
{
}

std::shared_ptr<ColorSpaceInfo> ColorSpaceInfo::create(QVariant data)
{
    if (data.isNull())
        throw std::runtime_error("ColorSpaceInfo::view() - data is null.");
    data = resolve(data);

    std::string family;
    // A bare "Separation" name gets through here, but create(family, data) refuses it because a
    // name has no second element.
    if (Name::isName(data)) {
        family = Name::stdString(data);
    } else if (isArray(data)) {
        const QVariant first = element(data, 0);
        if (!first.isValid())
            throw std::runtime_error("ColorSpaceInfo::view() - color space array is empty.");
        family = Name::stdString(first);
    } else {
        throw std::runtime_error("ColorSpace has unsupported QVariant data type");
    }
    return create(family, data);
}

std::shared_ptr<ColorSpaceInfo> ColorSpaceInfo::create(const std::string& family, QVariant data)
{
    const eColorSpaceType type = ColorUtility::colorSpaceTypeFromString(family);
    // One component is right for DeviceGray, CalGray and Separation, which leave this value alone.
    int count = 1;
    switch (type) {
    case eColorSpaceType::DeviceRGB:
    case eColorSpaceType::CalRGB:
    case eColorSpaceType::Lab:
        count = 3;
        break;
    case eColorSpaceType::DeviceCMYK:
        count = 4;
        break;
    case eColorSpaceType::ICCBased:
        count = iccComponentCount(data);
        break;
    case eColorSpaceType::Separation:
        // A Separation space is only usable with its colorant name; refuse it here rather than
        // when the name is first asked for.
        colorantName(data);
        break;
    default:
        break;
    }
    return std::make_shared<ColorSpaceInfo>(std::move(data), type, count);
}

std::string ColorSpaceInfo::typeName() const
{
    return ColorUtility::colorSpaceTypeString(m_type);
}

std::string ColorSpaceInfo::separationName() const
{
    if (m_type != eColorSpaceType::Separation)
        throw std::runtime_error("ColorSpaceInfo::separationName() - color space is not a Separation.");
    // An info made by create(data) already holds a resolved value; one built directly through the
    // constructor may still hold a reference.
    return colorantName(resolve(m_data));
}

bool ColorSpaceInfo::isInkType() const
{
    switch (m_type) {
    case eColorSpaceType::DeviceCMYK:
    case eColorSpaceType::Separation:
        return true;
    case eColorSpaceType::ICCBased:
        // An ICCBased space with 1 or 3 components counts as additive, and so does one whose count
        // is 0.
        return m_componentCount == 4;
    default:
        return false;
    }
}

} // namespace pdf
