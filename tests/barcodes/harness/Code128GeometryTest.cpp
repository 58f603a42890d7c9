/*
 * Checks where Code 128 bars, text and light margin marks land, in millimetres, with
 * FixedMeasurement supplying the text sizes. The bars are read back from the recorded rectangles
 * into a module string and compared with the row from make(), or with a pattern put together by
 * hand for empty data. The last test follows input that is empty, partly left out or too long,
 * where bars and text line can each be missing without the other.
 */
#include "barcodes/generators/Code128Generator.h"

#include "../common/FixedMeasurement.h"
#include "../common/ModuleReading.h"
#include "../common/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <string>

using namespace BarcodesLib;
using barcodestest::FixedMeasurement;
using barcodestest::RecordingCanvas;

TEST(Code128Geometry, BarsOfEachCodeSet)
{
    // A symbol takes 11 modules each for start, data characters and check, and 13 for stop. Set C
    // packs the ten digits into five pairs: 7 * 11 + 13 = 90 modules, or 22.86 mm. Sets A and B
    // need ten characters: 12 * 11 + 13 = 145.
    const struct {
        const char* name;
        int codeSet;
        int modules;
        double width;
    } cases[] = {
        {"Auto", 0, 90, 22.86},
        {"set C", 3, 90, 22.86},
        {"set B", 2, 145, 36.83},
        {"set A", 1, 145, 36.83},
    };
    const FixedMeasurement m;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Code128Generator g;
        g.setCodeSet(c.codeSet);
        g.setShowHumanReadableText(false);
        g.setWidthAdjustment(-0.5);
        const Size s = g.size(&m);
        EXPECT_NEAR(s.width, c.width, 1e-9);
        EXPECT_DOUBLE_EQ(s.height, 8.0);
        RecordingCanvas canvas;
        g.draw(&canvas, &m, {1, 2});
        EXPECT_TRUE(canvas.texts.empty());
        ASSERT_FALSE(canvas.rects.empty());
        for (const auto& r : canvas.rects) {
            EXPECT_DOUBLE_EQ(r.y, 2);
            EXPECT_DOUBLE_EQ(r.height, 8.0);
            EXPECT_EQ(r.widthAdjustment, -0.5);
        }
        // Reading back uses the plain rectangle widths, so the adjustment of -0.5 must arrive as a
        // separate value and not be subtracted from them.
        EXPECT_EQ(barcodestest::modulesFromRects(canvas.rects, 1, 0.254, c.modules),
                  barcodestest::modulesOf(g.make().lines.at(0)));
        // The module reading rounds to whole modules; this checks the right edge itself, and that
        // the symbol ends with a bar.
        EXPECT_NEAR(canvas.rects.back().x + canvas.rects.back().width, 1 + c.width, 1e-9);
    }
}

TEST(Code128Geometry, TextLineAndLightMarginMarks)
{
    Code128Generator g;
    g.setCodeSet(3);
    g.setLightMarginIndicator(true);
    const FixedMeasurement m;
    // At 7 pt "1234567890" is 7 mm wide and 1.75 mm high; "<" is 0.42 by 1.225 mm.
    const double mark = 2 * 0.42;
    const Size s = g.size(&m);
    EXPECT_NEAR(s.width, 22.86 + 2 * mark, 1e-9);
    EXPECT_NEAR(s.height, 8 + 1 + 1.75, 1e-9);

    RecordingCanvas canvas;
    g.draw(&canvas, &m, {0, 0});
    // The marks come before the main text, so the checks below depend on this order of calls.
    ASSERT_EQ(canvas.texts.size(), 3u);
    EXPECT_EQ(canvas.texts[0].text, "<");
    EXPECT_EQ(canvas.texts[1].text, ">");
    EXPECT_EQ(canvas.texts[2].text, "1234567890");
    // The marks share their bottom edge with the text: the text spans 9 to 10.75 mm, so a mark
    // 1.225 mm high starts at 9.525.
    const double markY = 9 + 1.75 - 1.225;
    EXPECT_NEAR(canvas.texts[0].position.y, markY, 1e-9);
    EXPECT_NEAR(canvas.texts[1].position.x, mark + 22.86, 1e-9);
    EXPECT_NEAR(canvas.texts[2].position.x, mark, 1e-9);
    EXPECT_NEAR(canvas.texts[2].position.y, 9, 1e-9);
    EXPECT_NEAR(canvas.texts[2].width, 22.86, 1e-9);
    EXPECT_NEAR(canvas.rects.front().x, mark, 1e-9);
}

TEST(Code128Geometry, RejectedAndEmptyDataAreDrawnRepaired)
{
    const FixedMeasurement m;
    {
        SCOPED_TRACE("empty data: start, check and stop, no text line");
        Code128Generator g;
        g.setMainText("");
        RecordingCanvas canvas;
        g.draw(&canvas, &m, {0, 0});
        EXPECT_TRUE(canvas.texts.empty());
        EXPECT_NEAR(g.size(&m).width, 35 * 0.254, 1e-9);
        // With no data the check value is the start value alone: 104 modulo 103 is 1, hence
        // pattern 1 after pattern 104. The lengths are 11 + 11 + 13 = 35 modules.
        EXPECT_EQ(barcodestest::modulesFromRects(canvas.rects, 0, 0.254, 35),
                  std::string(Pattern::g_Code128Pattern[104]) + Pattern::g_Code128Pattern[1] + "1100011101011");
    }
    {
        SCOPED_TRACE("UTF-8 letters are left out of bars and text");
        Code128Generator g;
        // The literal is split because a hex escape takes every hex digit that follows, and "e"
        // would otherwise join \x9F.
        g.setMainText("Stra\xC3\x9F" "e");
        RecordingCanvas canvas;
        g.draw(&canvas, &m, {0, 0});
        ASSERT_EQ(canvas.texts.size(), 1u);
        EXPECT_EQ(canvas.texts[0].text, "Strae");
    }
    {
        SCOPED_TRACE("libzint refuses 61 symbol characters in Auto: no bars, the text line stays");
        Code128Generator g;
        g.setMainText(std::string(61, 'x'));
        EXPECT_EQ(g.Validate(), ValidationResult::TooMuchData);
        const Size s = g.size(&m);
        // With no bars the text alone sets the width: 61 * 0.56 = 34.16 mm.
        EXPECT_NEAR(s.width, 61 * 0.56, 1e-9);  // a lower-case letter is 0.56 mm wide at 7 pt
        RecordingCanvas canvas;
        g.draw(&canvas, &m, {0, 0});
        EXPECT_TRUE(canvas.rects.empty());
        ASSERT_EQ(canvas.texts.size(), 1u);
        // The text box takes the whole symbol width here, not the zero width of the bars.
        EXPECT_NEAR(canvas.texts[0].width, s.width, 1e-9);
    }
}
