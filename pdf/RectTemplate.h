#pragma once

namespace pdf {

// A rectangle in PDF convention (y up). Page boxes use `double`, in points. Nothing normalises
// the corners: a rectangle is stored as given.
template <typename T>
struct RectTemplate
{
    T left{};
    T bottom{};
    T right{};
    T top{};

    T width() const { return right - left; }
    T height() const { return top - bottom; }
    // True when the rectangle encloses no area (right <= left or top <= bottom).
    bool isEmpty() const { return !(right > left) || !(top > bottom); }

    bool operator==(const RectTemplate& other) const
    {
        return left == other.left && bottom == other.bottom && right == other.right &&
               top == other.top;
    }
    bool operator!=(const RectTemplate& other) const { return !(*this == other); }
};

} // namespace pdf
