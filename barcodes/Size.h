#pragma once

namespace BarcodesLib {

// Extent of a symbol or of a part of it, in mm.
struct Size
{
    double width = 0;
    double height = 0;
};

} // namespace BarcodesLib
