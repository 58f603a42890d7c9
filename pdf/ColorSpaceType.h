#pragma once

#include <cstdint>

namespace pdf {

/// Colour-space families; the names are the PDF family names (ColorUtility::colorSpaceTypeString).
/// DeviceN, Indexed and Pattern exist for their names only: parsing such a space fails.
enum class eColorSpaceType : std::uint8_t
{
    DeviceGray = 0,
    DeviceRGB = 1,
    DeviceCMYK = 2,
    CalGray = 3,
    CalRGB = 4,
    Lab = 5,
    ICCBased = 6,
    DeviceN = 7,
    Indexed = 8,
    Separation = 9,
    Pattern = 10,
};

} // namespace pdf
