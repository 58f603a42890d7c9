/*
 * Checks the layout of Code 93 symbols: total size, text position and font, and the rectangles
 * drawn for the bars. Each test sets up a generator, asks size() for the extent and then replays
 * draw() into a recording canvas, with one fixed measurer serving both calls so that the two must
 * agree. Bar patterns are verified by turning the rectangles back into a string of modules and
 * comparing it with the encoded data or a literal. The cases cover default layout, text above and
 * wider than the bars, empty data and NaN settings.
 */
#include "barcodes/generators/Code93Generator.h"

#include "../common/FixedMeasurement.h"
#include "../common/ModuleReading.h"
#include "../common/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace BarcodesLib;
using barcodestest::FixedMeasurement;
using barcodestest::RecordingCanvas;

namespace {

// Forwards the rectangles of the canvas, so that the tests can pass a whole canvas instead of its
// list.
std::string modulesFromRects(const RecordingCanvas& canvas, double originX, double moduleWidth, int width)
{
    return barcodestest::modulesFromRects(canvas.rects, originX, moduleWidth, width);
}

std::string modulesOf(const BarcodeData& data)
{
    // at() throws when nothing was encoded, which fails the test instead of reading past an empty
    // list.
    return barcodestest::modulesOf(data.lines.at(0));
}

} // namespace

TEST(Code93Geometry, BarsAndTextLineOfTheDefaultSymbol)
{
    Code93Generator g;
    g.setWidthAdjustment(0.5);
    const FixedMeasurement m;
    const BarcodeData data = g.make();
    // Nine modules for each of start, seven letters, two check characters and stop, plus the
    // closing bar: 11 * 9 + 1 = 100.
    ASSERT_EQ(data.width, 100);
    const double barsWidth = 100 * 0.254;

    const Size s = g.size(&m);
    EXPECT_DOUBLE_EQ(s.width, barsWidth);
    EXPECT_DOUBLE_EQ(s.height, 8.799 + 1 + 2);

    RecordingCanvas canvas;
    g.draw(&canvas, &m, {2, 3});
    ASSERT_EQ(canvas.texts.size(), 1u);
    const auto& text = canvas.texts[0];
    EXPECT_EQ(text.text, "BARCODE");
    EXPECT_DOUBLE_EQ(text.position.x, 2);
    EXPECT_DOUBLE_EQ(text.position.y, 3 + 8.799 + 1);
    EXPECT_EQ(text.alignment, 1);
    EXPECT_DOUBLE_EQ(text.width, barsWidth);
    EXPECT_EQ(text.font.family, "Barcode_OCRB");
    EXPECT_EQ(text.font.size, 4);
    // The line is measured at size 8 although the recorded font carries 4, so the two values are
    // checked separately.
    EXPECT_EQ(m.lastSize, 8);

    ASSERT_FALSE(canvas.rects.empty());
    for (const auto& r : canvas.rects) {
        EXPECT_EQ(r.kind, 1);
        EXPECT_DOUBLE_EQ(r.y, 3);
        EXPECT_DOUBLE_EQ(r.height, 8.799);
        // The adjustment travels with each rectangle and is not worked into the geometry: the
        // outer edges below still span exactly the unadjusted 25.4 mm.
        EXPECT_EQ(r.widthAdjustment, 0.5);
    }
    EXPECT_DOUBLE_EQ(canvas.rects.front().x, 2);
    EXPECT_NEAR(canvas.rects.back().x + canvas.rects.back().width, 2 + barsWidth, 1e-9);
    EXPECT_EQ(modulesFromRects(canvas, 2, 0.254, 100), modulesOf(data));
}

TEST(Code93Geometry, CustomHeightHiddenTextAndNarrowBars)
{
    const FixedMeasurement m;
    {
        SCOPED_TRACE("custom bar height, text hidden");
        Code93Generator g;
        // The automatic height has to be off for the 20 mm to count; otherwise the bars would take
        // 8.799 mm.
        g.setAutoBarHeight(false);
        g.setBarHeight(20);
        g.setShowHumanReadableText(false);
        const Size s = g.size(&m);
        EXPECT_DOUBLE_EQ(s.width, 25.4);
        EXPECT_DOUBLE_EQ(s.height, 20);
        RecordingCanvas canvas;
        g.draw(&canvas, &m, {0, 0});
        EXPECT_TRUE(canvas.texts.empty());
        ASSERT_FALSE(canvas.rects.empty());
        EXPECT_DOUBLE_EQ(canvas.rects.front().height, 20);
        EXPECT_DOUBLE_EQ(canvas.rects.front().y, 0);
    }
    {
        SCOPED_TRACE("text wider than the bars, above them");
        Code93Generator g;
        g.setMainText("1");  // 4 characters with the checks: 5 * 9 + 1 = 46 modules, 11.684 mm
        g.setAutoHumanReadableTextSize(false);
        g.setHumanReadableTextSize(160);  // one character 16 mm wide, 40 mm high
        g.setSimpleTextBelow(false);
        const BarcodeData data = g.make();
        ASSERT_EQ(data.width, 46);
        const double barsWidth = 46 * 0.254;
        const Size s = g.size(&m);
        EXPECT_DOUBLE_EQ(s.width, 16);
        // Bars, a gap of 1 mm and the text add up the same way whether the text is above or below:
        // 49.799 mm here.
        EXPECT_DOUBLE_EQ(s.height, 8.799 + 1 + 40);
        RecordingCanvas canvas;
        g.draw(&canvas, &m, {1, 1});
        ASSERT_EQ(canvas.texts.size(), 1u);
        EXPECT_DOUBLE_EQ(canvas.texts[0].position.y, 1);
        EXPECT_DOUBLE_EQ(canvas.texts[0].width, 16);
        // Bars narrower than the text are centred under it: (16 - 11.684) / 2 = 2.158 mm of space
        // on each side, so they start at x = 3.158.
        const double barsX = 1 + (16 - barsWidth) / 2;
        EXPECT_DOUBLE_EQ(canvas.rects.front().x, barsX);
        EXPECT_DOUBLE_EQ(canvas.rects.front().y, 1 + 40 + 1);
        EXPECT_EQ(modulesFromRects(canvas, barsX, 0.254, 46), modulesOf(data));
    }
}

TEST(Code93Geometry, EmptyDataDrawsThePlaceholderWithoutText)
{
    Code93Generator g;
    g.setMainText("");
    EXPECT_EQ(g.Validate(), ValidationResult::NotEnoughData);
    const FixedMeasurement m;
    const Size s = g.size(&m);
    EXPECT_DOUBLE_EQ(s.width, 25 * 0.254);
    EXPECT_DOUBLE_EQ(s.height, 8.799);
    RecordingCanvas canvas;
    g.draw(&canvas, &m, {0, 0});
    EXPECT_TRUE(canvas.texts.empty());
    // An asterisk of the placeholder has five bars, and each bar is one rectangle, so two
    // asterisks give ten.
    EXPECT_EQ(canvas.rects.size(), 10u);
    EXPECT_EQ(modulesFromRects(canvas, 0, 0.254, 25), "1001011011010100101101101");
}

TEST(Code93Geometry, NaNBarHeightOrWidthAdjustmentStillDrawsFiniteBars)
{
    Code93Generator g;
    g.setAutoBarHeight(false);
    // Valid values that differ from NaN go in first, so that the checks below can tell that the
    // NaN calls left them in force.
    g.setBarHeight(20);
    g.setWidthAdjustment(0.25);
    g.setBarHeight(std::nan(""));
    g.setWidthAdjustment(std::nan(""));
    const FixedMeasurement m;

    const Size s = g.size(&m);
    EXPECT_DOUBLE_EQ(s.height, 20 + 1 + 2);
    RecordingCanvas canvas;
    g.draw(&canvas, &m, {0, 0});
    ASSERT_FALSE(canvas.rects.empty());
    for (const auto& r : canvas.rects) {
        // NaN compares unequal to everything, itself included, so a leaked NaN would fail these
        // equality checks.
        EXPECT_EQ(r.height, 20);
        EXPECT_EQ(r.widthAdjustment, 0.25);
        EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width));
    }
}
