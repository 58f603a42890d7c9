/*
 * Checks the rectangles that Drawer issues for rows of modules, using a canvas that records them.
 * Rows are written as strings of 0 and 1, and the expected rectangles are listed in drawing order
 * with plain millimetre values, so no decoder or image is involved. The tests go from whole
 * symbols to segments of one row, then to wide and narrow elements and to indexes outside the row.
 */
#include "barcodes/Drawer.h"

#include "../common/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace BarcodesLib;
using barcodestest::RecordingCanvas;

namespace {

std::vector<bool> bits(const std::string& pattern)
{
    std::vector<bool> row;
    for (char c : pattern)
        row.push_back(c == '1');
    return row;
}

struct R
{
    double x, y, width, height;
};

// Compares in order, so the rectangles must be drawn from left to right and row by row. The
// default adjustment is the 0.25 that the callers hand to the drawer, which shows that it reaches
// the canvas unchanged.
void expectRects(const RecordingCanvas& canvas, const std::vector<R>& expected, double widthAdjustment = 0.25)
{
    // Stops the helper before canvas.rects is indexed past its end; the calling test goes on.
    ASSERT_EQ(canvas.rects.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& r = canvas.rects[i];
        EXPECT_EQ(r.kind, 1);
        EXPECT_DOUBLE_EQ(r.x, expected[i].x);
        EXPECT_DOUBLE_EQ(r.y, expected[i].y);
        EXPECT_DOUBLE_EQ(r.width, expected[i].width);
        EXPECT_DOUBLE_EQ(r.height, expected[i].height);
        EXPECT_EQ(r.widthAdjustment, widthAdjustment);
    }
    EXPECT_TRUE(canvas.texts.empty());
}

} // namespace

TEST(DrawerGeometry, EachDarkRunIsOneRectangle)
{
    // The widths repeat along the row by module position, light modules included. With {1, 2} the
    // modules of "0101" are 1, 2, 1 and 2 mm wide, so the bars start at 10 + 1 = 11 and 10 + 1 + 2
    // + 1 = 14.
    const struct {
        const char* name;
        std::vector<double> widths;
        std::string row;
        std::vector<R> rects;
    } cases[] = {
        {"runs", {1}, "01101110", {{11, 2, 2, 4}, {14, 2, 3, 4}}},
        {"widths by position", {1, 2}, "0101", {{11, 2, 2, 4}, {14, 2, 2, 4}}},
        {"one wide run", {1, 2}, "1111", {{10, 2, 6, 4}}},
        {"ends light", {0.5}, "1100", {{10, 2, 1, 4}}},
        {"all light", {1}, "0000", {}},
        {"empty", {1}, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCanvas canvas;
        const Drawer drawer(&canvas, c.widths);
        // The result is the bottom edge, 2 + 4 = 6, and it is the same for a row that is all light
        // or empty.
        EXPECT_DOUBLE_EQ(drawer.drawBarcodeData({bits(c.row)}, 10, 2, {4}, 0.25), 6);
        expectRects(canvas, c.rects);
    }
}

TEST(DrawerGeometry, RowsStackByTheirHeights)
{
    RecordingCanvas canvas;
    const Drawer drawer(&canvas, 1.0);
    // The two heights alternate over four rows, whose tops are at 7, 12, 13 and 18. The light row
    // and the empty row draw nothing but still take up 1 mm each, which is why "11" lands at 13.
    const double bottom = drawer.drawBarcodeData({bits("1"), bits("0"), bits("11"), {}}, 3, 7, {5, 1}, 0.25);
    EXPECT_DOUBLE_EQ(bottom, 7 + 5 + 1 + 5 + 1);
    expectRects(canvas, {{3, 7, 1, 5}, {3, 13, 2, 5}});

    RecordingCanvas none;
    EXPECT_DOUBLE_EQ(Drawer(&none, 1.0).drawBarcodeData({}, 3, 7, {5}, 0), 7);
    EXPECT_TRUE(none.rects.empty());
}

TEST(DrawerGeometry, SegmentsUseTheirPositionInTheRow)
{
    RecordingCanvas canvas;
    const Drawer drawer(&canvas, std::vector<double>{1, 2});
    const auto row = bits("111101");
    // The end index is exclusive, so 3 to 3 is an empty range, as is a reversed one. Both return
    // the starting x.
    EXPECT_DOUBLE_EQ(drawer.drawLines(row, 3, 3, 10, 0, 4, 0.25), 10);
    EXPECT_DOUBLE_EQ(drawer.drawLines(row, 5, 2, 10, 0, 4, 0.25), 10);
    EXPECT_TRUE(canvas.rects.empty());
    // Modules 1 and 2 are 2 and 1 mm wide; modules 3 to 5 are 2, 1 and 2 mm.
    EXPECT_DOUBLE_EQ(drawer.drawLines(row, 1, 3, 10, 0, 4, 0.25), 13);
    // Widths follow the index in the row, not in the segment: module 3 is odd and so 2 mm wide
    // although it comes first here. The bars are at 20 and at 20 + 2 + 1 = 23, and the right edge
    // is 25.
    EXPECT_DOUBLE_EQ(drawer.drawLines(row, 3, 6, 20, 0, 4, 0.25), 25);
    expectRects(canvas, {{10, 0, 3, 4}, {20, 0, 2, 4}, {23, 0, 2, 4}});
}

TEST(DrawerGeometry, WideAndNarrowElements)
{
    // A run longer than one module is one wide element of 3 mm, and wideExtra is the number of
    // modules it has beyond the first. In "111000101" with 2 extra, the wide bar and wide space
    // take 10 to 16, and the narrow elements follow at 1 mm each.
    const struct {
        const char* name;
        std::string pattern;
        int wideExtra;
        std::vector<R> rects;
    } cases[] = {
        {"narrow bar, narrow space, wide bar", "1011", 1, {{10, 0, 1, 2}, {12, 0, 3, 2}}},
        {"wide bar, narrow space, narrow bar, light end", "11010", 1, {{10, 0, 3, 2}, {14, 0, 1, 2}}},
        {"three-module wide elements", "111000101", 2, {{10, 0, 3, 2}, {16, 0, 1, 2}, {18, 0, 1, 2}}},
        {"single dark module", "1", 1, {{10, 0, 1, 2}}},
        {"single light module", "0", 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCanvas canvas;
        const Drawer drawer(&canvas, 1.0, 3.0);
        const auto row = bits(c.pattern);
        drawer.drawWideNarrowLines(row, 0, static_cast<int>(row.size()), c.wideExtra, 10, 0, 2, 0.25);
        expectRects(canvas, c.rects);
    }

    RecordingCanvas canvas;
    Drawer(&canvas, 1.0, 3.0).drawWideNarrowLines(bits("1011"), 2, 2, 1, 10, 0, 2, 0);
    EXPECT_TRUE(canvas.rects.empty());
}

// A layout's end index can pass a row that a failed encode left short or empty: the drawer stops
// at the row's end and never reads past it.
TEST(DrawerGeometry, EndIndexesPastTheRowStopAtItsEnd)
{
    const std::vector<bool> empty;
    const auto row = bits("0110");
    {
        RecordingCanvas canvas;
        const Drawer drawer(&canvas, 1.0);
        EXPECT_DOUBLE_EQ(drawer.drawLines(empty, 0, 3, 10, 0, 4, 0.25), 10);
        EXPECT_DOUBLE_EQ(drawer.drawLines(empty, 92, 95, 10, 0, 4, 0.25), 10);
        // Modules 1 to 3 exist, so x moves by 3 mm to 13, while the bar covers just modules 1 and
        // 2.
        EXPECT_DOUBLE_EQ(drawer.drawLines(row, 1, 95, 10, 0, 4, 0.25), 13);
        // A negative start draws nothing at all; the range is not clipped to begin at 0.
        EXPECT_DOUBLE_EQ(drawer.drawLines(row, -1, 2, 10, 0, 4, 0.25), 10);
        expectRects(canvas, {{10, 0, 2, 4}});
    }
    {
        RecordingCanvas canvas;
        const Drawer drawer(&canvas, 1.0, 3.0);
        drawer.drawWideNarrowLines(empty, 0, 122, 1, 10, 0, 2, 0.25);
        drawer.drawWideNarrowLines(row, -2, 4, 1, 10, 0, 2, 0.25);
        EXPECT_TRUE(canvas.rects.empty());
        drawer.drawWideNarrowLines(bits("1011"), 0, 40, 1, 10, 0, 2, 0.25);
        expectRects(canvas, {{10, 0, 1, 2}, {12, 0, 3, 2}});
    }
}
