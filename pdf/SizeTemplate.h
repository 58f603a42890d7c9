#pragma once

namespace pdf {

// A size: `int` for pixel sizes of the rasteriser, `double` for sizes in points.
template <typename T>
struct SizeTemplate
{
    T width{};
    T height{};

    bool operator==(const SizeTemplate& other) const
    {
        return width == other.width && height == other.height;
    }
    bool operator!=(const SizeTemplate& other) const { return !(*this == other); }
};

} // namespace pdf
