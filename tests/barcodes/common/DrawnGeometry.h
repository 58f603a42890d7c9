#pragma once

#include "ModuleReading.h"
#include "RecordingCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace barcodestest {

// The rectangles whose left edge lies in [fromX, toX).
inline std::vector<RecordingCanvas::Rect> rectsIn(const RecordingCanvas& canvas, double fromX, double toX)
{
    std::vector<RecordingCanvas::Rect> out;
    for (const auto& r : canvas.rects) {
        if (r.x >= fromX - 1e-9 && r.x < toX - 1e-9)
            out.push_back(r);
    }
    return out;
}

// Expects one drawText call of a generator measured by FixedMeasurement: the text in its box
// (left edge, top, width, alignment), kind 1, the font size handed back at scale 2, not underlined.
inline void expectText(const RecordingCanvas::Text& t, const std::string& text, double x, double y, int alignment,
                       double width, double fontSize)
{
    SCOPED_TRACE(text);
    EXPECT_EQ(t.text, text);
    EXPECT_NEAR(t.position.x, x, 1e-9);
    EXPECT_NEAR(t.position.y, y, 1e-9);
    EXPECT_EQ(t.kind, 1);
    EXPECT_EQ(t.alignment, alignment);
    EXPECT_NEAR(t.width, width, 1e-9);
    EXPECT_NEAR(t.font.size, fontSize, 1e-9);
    EXPECT_EQ(t.font.scale, 2);
    EXPECT_FALSE(t.font.underline);
}

// Module ranges [from, to) of a row drawn with the long (guard) height; the others are short.
struct LongRange
{
    int from, to;
};

// Expects `rects` to read back as `row` from x0 with all tops at y, each bar `longHeight` high
// inside the long ranges and `shortHeight` elsewhere.
inline void expectBarHeights(const std::vector<RecordingCanvas::Rect>& rects, const std::vector<bool>& row,
                             double x0, double moduleWidth, double y, const std::vector<LongRange>& longRanges,
                             double longHeight, double shortHeight)
{
    EXPECT_EQ(modulesFromRects(rects, x0, moduleWidth, static_cast<int>(row.size())), modulesOf(row));
    for (const auto& r : rects) {
        const long module = std::lround((r.x - x0) / moduleWidth);
        bool longBar = false;
        for (const LongRange& range : longRanges)
            longBar = longBar || (module >= range.from && module < range.to);
        SCOPED_TRACE(module);
        EXPECT_DOUBLE_EQ(r.y, y);
        EXPECT_DOUBLE_EQ(r.height, longBar ? longHeight : shortHeight);
        EXPECT_EQ(r.kind, 1);
    }
}

} // namespace barcodestest
