#pragma once

namespace BarcodesLib {

// A position in mm, origin top-left, y growing downwards. Where a symbol or text is drawn,
// its top-left corner.
struct Point
{
    double x = 0;
    double y = 0;
};

} // namespace BarcodesLib
