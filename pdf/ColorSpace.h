#pragma once

#include "pdf/ColorSpaceInfo.h"

#include <QVariant>

#include <atomic>
#include <memory>
#include <mutex>

class QDataStream;

namespace pdf {

/// A PDF colour-space object held as a PDF value: a `pdf::NamePtr` for the device spaces, or an
/// array whose first element names the family, possibly behind a `pdf::ReferencePtr`. Shared
/// between colours through `ColorSpacePtr` and not changed after construction.
class ColorSpace
{
public:
    explicit ColorSpace(const QVariant& data = QVariant());
    /// Copies the value; the copy parses its own info.
    ColorSpace(const ColorSpace& other);
    ColorSpace(ColorSpace&& other) noexcept;
    ColorSpace& operator=(const ColorSpace&) = delete;

    const QVariant& data() const { return m_data; }
    /// The parsed info, made on the first call and then kept; later calls return the same object.
    /// The first call is safe from any thread. Throws the parsing errors of ColorSpaceInfo::create
    /// (each call throws again while the value cannot be parsed).
    std::shared_ptr<ColorSpaceInfo> info() const;

    /// Deep equality of the values (VariantUtils::areEqual); the cached info plays no part.
    bool operator==(const ColorSpace& other) const;
    bool operator!=(const ColorSpace& other) const { return !(*this == other); }

private:
    QVariant m_data;
    // Not std::call_once: under ThreadSanitizer a throwing first call leaves its waiters stuck.
    mutable std::mutex m_infoMutex;
    mutable std::atomic<bool> m_infoReady{false};
    mutable std::shared_ptr<ColorSpaceInfo> m_info;
};

using ColorSpacePtr = std::shared_ptr<ColorSpace>;

/// Writes the colour-space value as one QVariant (a null pointer writes an invalid variant).
QDataStream& operator<<(QDataStream& stream, const ColorSpacePtr& colorSpace);
/// Always reads into a new colour space.
QDataStream& operator>>(QDataStream& stream, ColorSpacePtr& colorSpace);

} // namespace pdf
