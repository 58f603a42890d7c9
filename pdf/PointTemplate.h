#pragma once

namespace pdf {

// A point; the writer uses `double` points in PDF space (y up).
template <typename T>
struct PointTemplate
{
    T x{};
    T y{};

    bool operator==(const PointTemplate& other) const { return x == other.x && y == other.y; }
    bool operator!=(const PointTemplate& other) const { return !(*this == other); }
};

} // namespace pdf
