#pragma once

#include <vector>

namespace BarcodesLib {

// The module rows of one encode. A failed encode has width 0, rows 0, no lines and a non-zero
// `error`; code that divides by `width` must test for that first.
struct BarcodeData
{
    int width = 0;   // modules per row
    int rows = 0;    // number of rows
    int error = 0;   // libzint's return code after the success mapping; 0 on success
    std::vector<std::vector<bool>> lines;  // top row first, leftmost module first; true is dark
};

} // namespace BarcodesLib
