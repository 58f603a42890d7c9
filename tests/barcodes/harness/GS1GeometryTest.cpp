/*
 * Checks where GS1 generators place their bars and texts and what size they report, by drawing
 * onto a canvas that records rectangles and texts. FixedMeasurement replaces real font metrics, so
 * that text extents can be computed exactly by textWidth() and textHeight(). A test calls make()
 * for the modules, size() for the extent and draw() for the recording, then expectRows() turns the
 * rectangles back into modules and compares them. Symbols without usable data are covered too,
 * including the cases where a text line or a height remains.
 */
#include "barcodes/gs1/DataBarExpandedGenerators.h"
#include "barcodes/gs1/DataBarGTINGenerators.h"
#include "barcodes/gs1/GS1_128Generator.h"
#include "barcodes/gs1/GS1_DataMatrixGenerator.h"

#include "../common/FailedSymbol.h"
#include "../common/FixedMeasurement.h"
#include "../common/ModuleGrid.h"
#include "../common/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace BarcodesLib;
using barcodestest::FixedMeasurement;
using barcodestest::RecordingCanvas;

namespace {

// The fixed measurer's extent of `text` at `size` points.
double textWidth(const std::string& text, double size)
{
    // The factors give the width at 10 points and the height at 4 points, so a height factor of 1
    // at 8 points is 2 high.
    return FixedMeasurement::textFactors(text).width * size / 10;
}

double textHeight(const std::string& text, double size)
{
    return FixedMeasurement::textFactors(text).height * size / 4;
}

// Each row of `data` drawn `heights[i]` high below the one before, from `corner`: every
// rectangle stands in one of the rows, and each row's rectangles read back as its modules.
void expectRows(const RecordingCanvas& canvas, const BarcodeData& data, const Point& corner, double module,
                const std::vector<double>& heights)
{
    // Checked first because the loop indexes data.lines by the positions in heights; the ASSERT
    // returns from this helper only.
    ASSERT_EQ(data.lines.size(), heights.size());
    double top = corner.y;
    size_t placed = 0;
    for (size_t i = 0; i < heights.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        RecordingCanvas row;
        for (const auto& r : canvas.rects) {
            // Rows are told apart by their top edge. Tops are sums of heights, so they are
            // compared with a tolerance: for heights 1.27, 0.254 and 1.778 they lie at 0, 1.27 and
            // 1.524.
            if (std::fabs(r.y - top) < 1e-9)
                row.rects.push_back(r);
        }
        placed += row.rects.size();
        // The row is read as a grid one module high and data.width modules wide, so light modules
        // at either end are compared as well.
        EXPECT_EQ(barcodestest::moduleGrid(row, {corner.x, top}, module, heights[i], 1, data.width),
                  std::vector<std::vector<bool>>{data.lines[i]});
        top += heights[i];
    }
    // A rectangle whose top matches no row is never counted, so stray bars make this sum fall
    // short.
    EXPECT_EQ(placed, canvas.rects.size());
}

} // namespace

TEST(GS1Geometry, GS1_128DrawsOneRowUnderItsElementString)
{
    // The unknown AI 7 must leave no trace in either the bars or the text.
    GS1_128Generator g;
    g.setGS1Items({{0, "01", "98898765432106"}, {0, "7", "X"}});
    g.setWidthAdjustment(0.5);
    const FixedMeasurement m;
    const BarcodeData data = g.make();
    // Start, FNC1, eight digit pairs and the check character take 11 modules each and the stop 13:
    // 11 * 11 + 13 = 134.
    ASSERT_EQ(data.width, 134);
    const double bars = 134 * 0.254;

    // The text line at 7 pt is narrower than the bars.
    const Size s = g.size(&m);
    EXPECT_DOUBLE_EQ(s.width, bars);
    // Bars of 8 mm, a gap of 1 mm, then the text line; the same sum gives the text's y below, 3 +
    // 8 + 1.
    EXPECT_DOUBLE_EQ(s.height, 8 + 1 + textHeight("(01)98898765432106", 7));
    RecordingCanvas canvas;
    g.draw(&canvas, &m, {2, 3});
    ASSERT_EQ(canvas.texts.size(), 1u);
    EXPECT_EQ(canvas.texts[0].text, "(01)98898765432106");
    EXPECT_DOUBLE_EQ(canvas.texts[0].position.y, 3 + 8 + 1);
    EXPECT_DOUBLE_EQ(canvas.texts[0].width, bars);
    EXPECT_EQ(m.lastSize, 7);
    // The adjustment is carried in a field of its own, so the modules are still expected on the
    // plain 0.254 mm grid.
    for (const auto& r : canvas.rects)
        EXPECT_EQ(r.widthAdjustment, 0.5);
    expectRows(canvas, data, {2, 3}, 0.254, {8});

    // Light-margin marks: "<" and ">" in boxes of two character widths beside the symbol.
    g.setLightMarginIndicator(true);
    const double mark = textWidth("<", 7);
    // Two boxes of two mark widths each add four; the bars then start at 2 * mark, as checked at
    // the end.
    EXPECT_DOUBLE_EQ(g.size(&m).width, bars + 4 * mark);
    RecordingCanvas marked;
    g.draw(&marked, &m, {0, 0});
    ASSERT_EQ(marked.texts.size(), 3u);
    EXPECT_EQ(marked.texts[0].text, "<");
    EXPECT_EQ(marked.texts[1].text, ">");
    expectRows(marked, data, {2 * mark, 0}, 0.254, {8});
}

TEST(GS1Geometry, GS1_128WithoutElementsDrawsNothing)
{
    // Without elements the width is zero, yet the height stays that of the bars and no text line
    // is added to it.
    GS1_128Generator g;
    g.setGS1Items({});
    const FixedMeasurement m;
    const Size s = g.size(&m);
    EXPECT_DOUBLE_EQ(s.width, 0);
    EXPECT_DOUBLE_EQ(s.height, 8);
    RecordingCanvas canvas;
    g.draw(&canvas, &m, {0, 0});
    EXPECT_TRUE(canvas.rects.empty());
    EXPECT_TRUE(canvas.texts.empty());

    // Refused data keeps its text line beside bars of no width.
    g.setGS1Items({{0, "3956", "123456"}});
    EXPECT_DOUBLE_EQ(g.size(&m).width, textWidth("(3956)123456", 7));
    RecordingCanvas refused;
    g.draw(&refused, &m, {0, 0});
    EXPECT_TRUE(refused.rects.empty());
    ASSERT_EQ(refused.texts.size(), 1u);
    EXPECT_EQ(refused.texts[0].text, "(3956)123456");
}

TEST(GS1Geometry, GS1DataMatrixScalesSquareModulesToItsWidth)
{
    GS1_DataMatrixGenerator g;
    g.setAutomaticSetup(false);
    // The size has an effect only with the automatic setup off. 16 columns over 20 mm give modules
    // of 1.25 mm, and the height follows from the rows, so it is 20 mm too.
    g.setAdjustSize(3);  // 16x16
    g.setSymbolWidth(20);
    const FixedMeasurement m;
    const BarcodeData data = g.make();
    ASSERT_EQ(data.width, 16);
    const Size s = g.size(&m);
    EXPECT_DOUBLE_EQ(s.width, 20);
    EXPECT_DOUBLE_EQ(s.height, 20);
    RecordingCanvas canvas;
    g.draw(&canvas, &m, {1, 2});
    EXPECT_TRUE(canvas.texts.empty());
    for (const auto& r : canvas.rects)
        EXPECT_EQ(r.widthAdjustment, 0);
    // Sixteen rows of one module height each: the code has no text line, and its rows touch.
    expectRows(canvas, data, {1, 2}, 1.25, std::vector<double>(16, 1.25));

    // 8x18 at 36 mm: 2 mm modules, 16 mm high.
    g.setGS1Items({{0, "10", "1"}});
    g.setAdjustSize(24);
    g.setSymbolWidth(36);
    EXPECT_DOUBLE_EQ(g.size(&m).width, 36);
    EXPECT_DOUBLE_EQ(g.size(&m).height, 16);
    RecordingCanvas rectangular;
    g.draw(&rectangular, &m, {0, 0});
    expectRows(rectangular, g.make(), {0, 0}, 2, std::vector<double>(8, 2));
}

TEST(GS1Geometry, GS1DataMatrixThatCannotEncodeDrawsNothing)
{
    // Size 24 is the 8x18 symbol, which is too small for the generator's default element. An empty
    // element list is the other way to get no symbol.
    GS1_DataMatrixGenerator tooSmall;
    tooSmall.setAutomaticSetup(false);
    tooSmall.setAdjustSize(24);
    tooSmall.setSymbolWidth(24);
    GS1_DataMatrixGenerator empty;
    empty.setGS1Items({});
    for (const GS1_DataMatrixGenerator* g : {&tooSmall, &empty})
        barcodestest::expectNothingDrawn(*g, g->make());
}

TEST(GS1Geometry, DataBarGTINRowsAndTextLine)
{
    DataBarOmniGenerator omni;
    DataBarTruncatedGenerator truncated;
    DataBarStackedGenerator stacked;
    DataBarOmniStackedGenerator omniStacked;
    // The height set here is for the whole symbol: the three separators of 0.254 are taken off and
    // the rest is halved, (20 - 0.762) / 2 = 9.619.
    omniStacked.setAutoBarHeight(false);
    omniStacked.setBarHeight(20);
    DataBarLimitedGenerator limited;
    // Thirteen digits, to which the check digit 5 is added in the printed text.
    limited.setMainText("1123456789012");
    const struct {
        const char* name;
        const DataBarGTINGenerator* generator;
        std::vector<double> heights;
        double textSize;
        const char* text;
    } cases[] = {
        {"omni", &omni, {8.382}, 8, "12345678901231"},
        {"truncated", &truncated, {3.302}, 8, "12345678901231"},
        {"stacked", &stacked, {1.27, 0.254, 1.778}, 4, "12345678901231"},
        {"omni stacked at 20 mm", &omniStacked, {9.619, 0.254, 0.254, 0.254, 9.619}, 8, "12345678901231"},
        {"limited", &limited, {2.54}, 8, "11234567890125"},
    };
    const FixedMeasurement m;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BarcodeData data = c.generator->make();
        // An ASSERT, because expectRows() and the height sum below rely on one height per row.
        ASSERT_EQ(data.rows, static_cast<int>(c.heights.size()));
        double barsHeight = 0;
        for (double h : c.heights)
            barsHeight += h;
        const double barsWidth = data.width * 0.254;
        const double text = textWidth(c.text, c.textSize);
        const Size s = c.generator->size(&m);
        // The symbol is as wide as the wider of bars and text, with a tolerance since the heights
        // and widths are sums and products of inexact decimals.
        EXPECT_NEAR(s.width, std::max(barsWidth, text), 1e-9);
        EXPECT_NEAR(s.height, barsHeight + 1 + textHeight(c.text, c.textSize), 1e-9);

        RecordingCanvas canvas;
        c.generator->draw(&canvas, &m, {0, 0});
        ASSERT_EQ(canvas.texts.size(), 1u);
        EXPECT_EQ(canvas.texts[0].text, c.text);
        EXPECT_NEAR(canvas.texts[0].position.y, barsHeight + 1, 1e-9);
        EXPECT_EQ(m.lastSize, c.textSize);
        // Bars narrower than the text are centred over it: bars of 6 under a text of 10 would
        // start at 2. Wider bars start at 0.
        const double x = std::max(0.0, (text - barsWidth) / 2);
        expectRows(canvas, data, {x, 0}, 0.254, c.heights);
    }
}

TEST(GS1Geometry, DataBarExpandedRows)
{
    const FixedMeasurement m;
    DataBarExpandedGenerator single;
    const BarcodeData data = single.make();
    ASSERT_EQ(data.rows, 1);
    EXPECT_DOUBLE_EQ(single.size(&m).height, 8.636 + 1 + textHeight("(01)12345678901231", 8));
    RecordingCanvas canvas;
    single.draw(&canvas, &m, {0, 0});
    ASSERT_EQ(canvas.texts.size(), 1u);
    EXPECT_EQ(canvas.texts[0].text, "(01)12345678901231");
    expectRows(canvas, data, {0, 0}, 0.254, {8.636});

    DataBarExpandedStackedGenerator stacked;
    stacked.setAutoBarHeight(false);
    // Here the height is for each symbol row, unlike the stacked GTIN symbol. Three rows of 10 and
    // six separators of 0.254 make 31.524.
    stacked.setBarHeight(10);
    stacked.setShowHumanReadableText(false);
    const BarcodeData rows = stacked.make();
    ASSERT_EQ(rows.rows, 9);
    const Size s = stacked.size(&m);
    EXPECT_DOUBLE_EQ(s.width, rows.width * 0.254);
    EXPECT_NEAR(s.height, 31.524, 1e-9);
    RecordingCanvas stackedCanvas;
    stacked.draw(&stackedCanvas, &m, {0, 0});
    EXPECT_TRUE(stackedCanvas.texts.empty());
    expectRows(stackedCanvas, rows, {0, 0}, 0.254, {10, 0.254, 0.254, 0.254, 10, 0.254, 0.254, 0.254, 10});
}

TEST(GS1Geometry, DataBarExpandedWithoutUsableElementsDrawsNothing)
{
    const FixedMeasurement m;
    DataBarExpandedGenerator single;
    single.setGS1Items({});
    // The single row keeps its bar height when it is empty, whereas the stacked symbol below
    // reports zero for both extents.
    EXPECT_DOUBLE_EQ(single.size(&m).width, 0);
    EXPECT_DOUBLE_EQ(single.size(&m).height, 8.636);
    RecordingCanvas canvas;
    single.draw(&canvas, &m, {0, 0});
    EXPECT_TRUE(canvas.rects.empty());
    EXPECT_TRUE(canvas.texts.empty());

    DataBarExpandedStackedGenerator stacked;
    // An element with an unknown AI counts as no element at all.
    stacked.setGS1Items({{0, "7", "X"}});
    EXPECT_DOUBLE_EQ(stacked.size(&m).width, 0);
    EXPECT_DOUBLE_EQ(stacked.size(&m).height, 0);
    RecordingCanvas stackedCanvas;
    stacked.draw(&stackedCanvas, &m, {0, 0});
    EXPECT_TRUE(stackedCanvas.rects.empty());
    EXPECT_TRUE(stackedCanvas.texts.empty());

    // Refused data: the stacked symbol measures its text line alone and still draws nothing.
    stacked.setGS1Items({{0, "3956", "123456"}});
    EXPECT_DOUBLE_EQ(stacked.size(&m).width, textWidth("(3956)123456", 8));
    RecordingCanvas refused;
    stacked.draw(&refused, &m, {0, 0});
    EXPECT_TRUE(refused.rects.empty());
    EXPECT_TRUE(refused.texts.empty());
}

// Regression: without a text line, light-margin marks taller than the bars rose above the
// symbol, outside the size it reported.
TEST(GS1Geometry, LightMarginMarksStayInsideLowBarsWithoutText)
{
    // One generator serves both passes, so the marks, the low bars and the hidden text carry over
    // into the second, which then also removes the elements.
    GS1_128Generator g;
    g.setLightMarginIndicator(true);
    g.setAutoBarHeight(false);
    g.setBarHeight(1);  // lower than the marks at 7 pt
    const FixedMeasurement m;
    for (bool hidden : {true, false}) {
        SCOPED_TRACE(hidden ? "text hidden" : "no elements");
        if (hidden)
            g.setShowHumanReadableText(false);
        else
            g.setGS1Items({});
        const Size s = g.size(&m);
        // The marks are higher than the 1 mm bars, so they set the height of the symbol.
        EXPECT_DOUBLE_EQ(s.height, textHeight("<", 7));
        RecordingCanvas canvas;
        g.draw(&canvas, &m, {0, 0});
        ASSERT_EQ(canvas.texts.size(), 2u);
        for (const auto& mark : canvas.texts) {
            // With the top at 0 and the height equal to that of a mark, the marks fill the symbol
            // exactly from top to bottom.
            EXPECT_DOUBLE_EQ(mark.position.y, 0);
            EXPECT_LE(mark.position.x + mark.width, s.width + 1e-9);
        }
        for (const auto& r : canvas.rects)
            EXPECT_LE(r.y + r.height, s.height);
    }
}
