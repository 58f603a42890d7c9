/*
 * Checks the size of a Code 39 symbol and the place of its bars and text line, using a measurer
 * with fixed character sizes so that expected millimetres can be written down. The table test
 * compares three views of one generator: the modules from make(), the extent from size() and the
 * calls a recording canvas receives from draw(). The second test covers empty data without a check
 * character.
 */
#include "barcodes/generators/Code39Generator.h"

#include "../common/FixedMeasurement.h"
#include "../common/ModuleReading.h"
#include "../common/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace BarcodesLib;
using barcodestest::FixedMeasurement;
using barcodestest::RecordingCanvas;

TEST(Code39Geometry, BarsAndFramedTextLine)
{
    // The check character is the sum of the character values modulo 43: CODE39 gives 12 + 24 + 13
    // + 14 + 3 + 9 = 75, which leaves 32, the value of W. Empty data sums to 0 and so still yields
    // a symbol, "*0*".
    const struct {
        const char* name;
        std::string text;
        bool check;
        std::string line;
        double lineWidth;  // with the fixed measurer at 8 pt
    } cases[] = {
        {"default", "barcode", false, "*BARCODE*", 7 * 0.8 + 2 * 0.4},
        {"check character", "CODE39", true, "*CODE39W*", 7 * 0.8 + 2 * 0.4},
        {"empty with check", "", true, "*0*", 0.8 + 2 * 0.4},
    };
    const FixedMeasurement m;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Code39Generator g;
        g.setMainText(c.text);
        g.setAddCheckDigit(c.check);
        const BarcodeData data = g.make();
        const double barsWidth = data.width * 0.254;
        const Size s = g.size(&m);
        EXPECT_NEAR(s.width, std::max(barsWidth, c.lineWidth), 1e-9);
        EXPECT_NEAR(s.height, 8.799 + 1 + 2, 1e-9);

        RecordingCanvas canvas;
        g.draw(&canvas, &m, {1, 1});
        ASSERT_EQ(canvas.texts.size(), 1u);
        EXPECT_EQ(canvas.texts[0].text, c.line);
        EXPECT_NEAR(canvas.texts[0].position.y, 1 + 8.799 + 1, 1e-9);
        // Reading from x = 1 works because the bars are wider than the text here; otherwise they
        // would not start at the origin.
        EXPECT_EQ(barcodestest::modulesFromRects(canvas.rects, 1, 0.254, data.width),
                  barcodestest::modulesOf(data.lines.at(0)));
    }
}

TEST(Code39Geometry, EmptyDataDrawsThePlaceholderWithoutText)
{
    Code39Generator g;
    g.setMainText("");
    const FixedMeasurement m;
    const Size s = g.size(&m);
    // The placeholder is two asterisks of 12 modules with a one-module gap: 12 + 1 + 12 = 25.
    EXPECT_NEAR(s.width, 25 * 0.254, 1e-9);
    EXPECT_DOUBLE_EQ(s.height, 8.799);
    RecordingCanvas canvas;
    g.draw(&canvas, &m, {0, 0});
    EXPECT_TRUE(canvas.texts.empty());
    EXPECT_EQ(barcodestest::modulesFromRects(canvas.rects, 0, 0.254, 25), "1001011011010100101101101");
}
