#include "pdf/ColorSpace.h"

#include "pdf/VariantUtils.h"

#include <QDataStream>

namespace pdf {

ColorSpace::ColorSpace(const QVariant& data) : m_data(data) {}

ColorSpace::ColorSpace(const ColorSpace& other) : m_data(other.m_data) {}

ColorSpace::ColorSpace(ColorSpace&& other) noexcept : m_data(std::move(other.m_data)) {}

std::shared_ptr<ColorSpaceInfo> ColorSpace::info() const
{
    // m_info is set once, before the flag, and never changed after it.
    if (m_infoReady.load(std::memory_order_acquire))
        return m_info;
    std::lock_guard<std::mutex> lock(m_infoMutex);
    if (!m_infoReady.load(std::memory_order_relaxed)) {
        // A throwing create() leaves the flag unset, so a later call parses again.
        m_info = ColorSpaceInfo::create(m_data);
        m_infoReady.store(true, std::memory_order_release);
    }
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
