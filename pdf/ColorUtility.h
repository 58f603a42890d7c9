#pragma once

#include "pdf/ColorSpaceType.h"

#include <string>

namespace pdf {

/// The one place where colours and colour spaces are made. Every function returns new objects.
class ColorUtility
{
public:
    ColorUtility() = delete;

    /// The family of an exact, case-sensitive PDF family name. Throws std::runtime_error
    /// "Unsupported color space type." for any other text, DeviceN, Indexed and Pattern included.
    static eColorSpaceType colorSpaceTypeFromString(const std::string& name);
    /// The PDF name of a family. Throws std::runtime_error "Unsupported color space type." for a
    /// value outside the enumeration.
    static std::string colorSpaceTypeString(eColorSpaceType type);
};

} // namespace pdf
