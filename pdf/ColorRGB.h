#pragma once

#include <cstdint>

namespace pdf {

// An sRGB colour with alpha, used to clear a drawing context.
struct ColorRGB
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
};

} // namespace pdf
