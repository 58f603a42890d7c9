#include "pdf/ColorSpace.h"

#include "pdf/VariantUtils.h"

#include <QDataStream>

namespace pdf {

ColorSpace::ColorSpace(const QVariant& data) : m_data(data) {}

ColorSpace::ColorSpace(const ColorSpace& other) : m_data(other.m_data) {}

ColorSpace::ColorSpace(ColorSpace&& other) noexcept : m_data(std::move(other.m_data)) {}

std::shared_ptr<ColorSpaceInfo> ColorSpace::info() const
{
    // call_once leaves the flag unset when create() throws, so a later call parses again.
    std::call_once(m_infoOnce, [this] { m_info = ColorSpaceInfo::create(m_data); });
    return m_info;
}

bool ColorSpace::operator==(const ColorSpace& other) const
{
    return VariantUtils::areEqual(m_data, other.m_data);
}

QDataStream& operator<<(QDataStream& stream, const ColorSpacePtr& colorSpace)
{
    return stream << (colorSpace ? colorSpace->data() : QVariant());
}

QDataStream& operator>>(QDataStream& stream, ColorSpacePtr& colorSpace)
{
    const QVariant data = VariantUtils::readValue(stream);
    colorSpace = std::make_shared<ColorSpace>(data);
    return stream;
}

} // namespace pdf
