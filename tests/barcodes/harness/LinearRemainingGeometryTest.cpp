/*
 * Compares the size three linear generators report with what they draw. A fixed measurer gives
 * text dimensions that can be worked out by hand, and a recording canvas keeps the rectangles and
 * texts for reading back. Generators are configured first, then encoded and sized, and finally
 * drawn at a non-zero origin, so a forgotten offset shows up. The symbol is as wide as the wider
 * of bars and text.
 */
#include "barcodes/generators/BC412Generator.h"
#include "barcodes/generators/Interleaved2Of5Generator.h"
#include "barcodes/generators/PharmacodeGenerator.h"

#include "../common/FixedMeasurement.h"
#include "../common/ModuleReading.h"
#include "../common/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace BarcodesLib;
using barcodestest::FixedMeasurement;
using barcodestest::RecordingCanvas;

// Narrow elements are 0.254 mm, wide ones the ratio times that, without side spaces; the text
// line of the encoded digits goes under the bars.
TEST(Interleaved2Of5Geometry, NarrowAndWideElements)
{
    // `ratio` goes to the setter and `r` is the wide-to-narrow factor expected from it: 0 gives
    // 2.0, 5 gives 2.45. In 123456 the start has 4 narrow elements, the stop 2 narrow and 1 wide,
    // and a digit 3 narrow and 2 wide: 4 + 2 + 18 = 24 narrow, 1 + 12 = 13 wide. Digits are
    // encoded in pairs, so seven digits with the check digit get a leading zero.
    const struct {
        std::string text;
        bool check;
        int ratio;
        double r;
        int narrowBars, wideBars;  // dark elements
        int narrow, wide;          // all elements
        std::string line;
    } cases[] = {
        {"123456", false, 0, 2.0, 12, 7, 24, 13, "123456"},
        {"123456", false, 5, 2.45, 12, 7, 24, 13, "123456"},
        {"123456", false, 16, 3.0, 12, 7, 24, 13, "123456"},
        {"123456", true, 5, 2.45, 15, 9, 30, 17, "01234565"},
        {"", false, 5, 2.45, 6, 3, 12, 5, "00"},
    };
    const FixedMeasurement m;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line + " ratio " + std::to_string(c.ratio));
        Interleaved2Of5Generator g;
        g.setMainText(c.text);
        g.setAddCheckDigit(c.check);
        g.setRatio(c.ratio);
        g.setWidthAdjustment(-0.25);
        const double lw = 0.254;
        const double bars = (c.narrow + c.wide * c.r) * lw;
        EXPECT_NEAR(g.barcodeWidth(g.make()), bars, 1e-9);
        // 7 pt digits: 0.7 mm wide and 1.75 mm high each.
        const double textWidth = 0.7 * static_cast<double>(c.line.size());
        const Size s = g.size(&m);
        EXPECT_NEAR(s.width, std::max(bars, textWidth), 1e-9);
        EXPECT_NEAR(s.height, 5 + 1 + 1.75, 1e-9);

        const Point p{1, 2};
        RecordingCanvas canvas;
        g.draw(&canvas, &m, p);
        ASSERT_EQ(canvas.texts.size(), 1u);
        EXPECT_EQ(canvas.texts[0].text, c.line);
        EXPECT_NEAR(canvas.texts[0].position.y, p.y + 6, 1e-9);
        // Bars move right by half the excess of the text; the max stops wider bars from being
        // pushed left of the origin.
        const double left = p.x + std::max(0.0, (textWidth - bars) / 2);
        int narrow = 0;
        int wide = 0;
        double right = left;
        // Spaces are not drawn, so they are covered by the total span checked after the loop. The
        // adjustment has to arrive as a separate value, with x and width still nominal.
        for (const auto& rect : canvas.rects) {
            EXPECT_NEAR(rect.y, p.y, 1e-9);
            EXPECT_NEAR(rect.height, 5, 1e-9);
            EXPECT_EQ(rect.widthAdjustment, -0.25);
            EXPECT_GE(rect.x, left - 1e-9);
            right = std::max(right, rect.x + rect.width);
            if (std::fabs(rect.width - lw) < 1e-9)
                ++narrow;
            else if (std::fabs(rect.width - c.r * lw) < 1e-9)
                ++wide;
            else
                ADD_FAILURE() << "bar of " << rect.width << " mm";
        }
        EXPECT_EQ(narrow, c.narrowBars);
        EXPECT_EQ(wide, c.wideBars);
        ASSERT_FALSE(canvas.rects.empty());
        EXPECT_NEAR(canvas.rects.front().x, left, 1e-9);
        EXPECT_NEAR(right, left + bars, 1e-9);
    }
}

// One module row of equal modules and the repaired text under it, also for rejected data.
TEST(SingleRowGeometry, PharmacodeAndBC412ModulesAndTextLine)
{
    // Texts are set before the table is built, because make() runs there and its result is later
    // compared with the drawing.
    const FixedMeasurement m;
    PharmacodeGenerator pharmacode;
    pharmacode.setMainText("-5");
    BC412Generator bc412;
    bc412.setMainText("abc1234");
    const struct {
        const char* name;
        BaseSimpleText* text;
        IGenerator* generator;
        BarcodeData data;
        double module, height, points;
        std::string line;
    } cases[] = {
        {"Pharmacode", &pharmacode, &pharmacode, pharmacode.make(), 0.5, 8, 8, "5"},
        {"BC412", &bc412, &bc412, bc412.make(), 0.111, 2, 4, "ABC1234"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.data.rows, 1);
        const double bars = c.data.width * c.module;
        // At 4 pt BC412's seven characters are 7 x 0.4 = 2.8 mm wide and 1 mm high, so its symbol
        // is 2 + 1 + 1 = 4 mm high.
        const double textWidth = c.points / 10 * static_cast<double>(c.line.size());
        const double textHeight = c.points / 4;
        const Size s = c.generator->size(&m);
        EXPECT_NEAR(s.width, std::max(bars, textWidth), 1e-9);
        EXPECT_NEAR(s.height, c.height + 1 + textHeight, 1e-9);

        const Point p{3, 4};
        RecordingCanvas canvas;
        c.generator->draw(&canvas, &m, p);
        ASSERT_EQ(canvas.texts.size(), 1u);
        EXPECT_EQ(canvas.texts[0].text, c.line);
        EXPECT_NEAR(canvas.texts[0].position.y, p.y + c.height + 1, 1e-9);
        const double left = p.x + std::max(0.0, (textWidth - bars) / 2);
        for (const auto& rect : canvas.rects) {
            EXPECT_NEAR(rect.y, p.y, 1e-9);
            EXPECT_NEAR(rect.height, c.height, 1e-9);
        }
        EXPECT_EQ(barcodestest::modulesFromRects(canvas.rects, left, c.module, c.data.width),
                  barcodestest::modulesOf(c.data.lines[0]));

        // Comes last because the setting stays on the generator. The 1 mm distance goes with the
        // text: Pharmacode drops from 11 mm to 8.
        c.text->setShowHumanReadableText(false);
        RecordingCanvas bare;
        c.generator->draw(&bare, &m, p);
        EXPECT_TRUE(bare.texts.empty());
        EXPECT_NEAR(c.generator->size(&m).height, c.height, 1e-9);
    }
}
