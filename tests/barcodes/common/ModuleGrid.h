#pragma once

#include "RecordingCanvas.h"

#include <cmath>
#include <vector>

namespace barcodestest {

// Reads the drawn rectangles back into module rows: `rows` x `columns` modules of
// `moduleWidth` x `rowHeight` mm from `origin`. A rectangle off the module grid or outside the
// symbol leaves the grid empty, so the comparison with the encoded rows fails.
inline std::vector<std::vector<bool>> moduleGrid(const RecordingCanvas& canvas, const BarcodesLib::Point& origin,
                                                 double moduleWidth, double rowHeight, int rows, int columns)
{
    std::vector<std::vector<bool>> grid(static_cast<size_t>(rows), std::vector<bool>(static_cast<size_t>(columns)));
    const auto onGrid = [](double value) { return std::fabs(value - std::round(value)) < 1e-6; };
    for (const auto& r : canvas.rects) {
        const double row = (r.y - origin.y) / rowHeight;
        const double first = (r.x - origin.x) / moduleWidth;
        const double count = r.width / moduleWidth;
        if (!onGrid(row) || !onGrid(first) || !onGrid(count) || std::fabs(r.height - rowHeight) > 1e-9)
            return {};
        const long y = std::lround(row);
        const long x = std::lround(first);
        const long end = x + std::lround(count);
        if (y < 0 || y >= rows || x < 0 || end > columns)
            return {};
        for (long j = x; j < end; ++j)
            grid[static_cast<size_t>(y)][static_cast<size_t>(j)] = true;
    }
    return grid;
}

} // namespace barcodestest
