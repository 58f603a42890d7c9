#pragma once

#include "RecordingCanvas.h"

#include <cmath>
#include <string>
#include <vector>

namespace barcodestest {

// Reads drawn rectangles back into a module pattern of `width` modules ("1" dark, "0" light),
// module 0 starting at originX. A rectangle outside the pattern gives an error text instead.
inline std::string modulesFromRects(const std::vector<RecordingCanvas::Rect>& rects, double originX,
                                    double moduleWidth, int width)
{
    std::string modules(static_cast<size_t>(width), '0');
    for (const auto& r : rects) {
        const long first = std::lround((r.x - originX) / moduleWidth);
        const long count = std::lround(r.width / moduleWidth);
        for (long j = first; j < first + count; ++j) {
            if (j < 0 || j >= width)
                return "rectangle outside the symbol";
            modules[static_cast<size_t>(j)] = '1';
        }
    }
    return modules;
}

// The same pattern form of a module row.
inline std::string modulesOf(const std::vector<bool>& row)
{
    std::string modules;
    for (bool dark : row)
        modules += dark ? '1' : '0';
    return modules;
}

} // namespace barcodestest
