/*
 * Draws UPC-E symbols into a recording canvas and compares the captured bars and digit texts with
 * positions computed in modules. Each test configures a generator, checks its size, draws at a
 * non-zero origin so that a lost offset shows up, and passes the captured items to the helpers.
 * The same fixed measurer goes to both size and draw, so the two work from equal text metrics.
 */
#include "barcodes/generators/UPCEGenerator.h"

#include "../common/DrawnGeometry.h"
#include "../common/FixedMeasurement.h"
#include "../common/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <string>

using namespace BarcodesLib;
using barcodestest::FixedMeasurement;
using barcodestest::RecordingCanvas;

namespace {

constexpr double w = 0.33;
constexpr double h = 22.85;
constexpr double L = 24.5;
// With the fixed measurer "356789" fitted into 28 modules is 15.4 pt (drawn as 7.7 pt at scale
// 2) and 3.85 mm high.
constexpr double digitsHeight = 3.85;
constexpr double digitsSize = 7.7;

// A digit-line text: at the digits' size, in the default family.
void expectText(const RecordingCanvas::Text& t, const std::string& text, double x, double y, int alignment,
                double width)
{
    barcodestest::expectText(t, text, x, y, alignment, width, digitsSize);
    EXPECT_EQ(t.font.family, "Barcode_OCRB");
}

void expectBars(const RecordingCanvas& canvas, const UPCEGenerator& g, double xb, double y, double shortHeight)
{
    // Modules 0 to 3 and 45 to 51 are the start and end guards, which keep length L; the 42
    // modules between them take shortHeight. Passing L as shortHeight therefore demands one length
    // for the whole symbol.
    barcodestest::expectBarHeights(canvas.rects, g.make().lines.at(0), xb, w, y, {{0, 3}, {45, 51}}, L, shortHeight);
}

} // namespace

TEST(UPCEGeometry, NumberSystemLeftAndCheckDigitRightOfTheBars)
{
    // System 0 with 012345 expands to 00123400005; its weighted sum is 27 + 6 = 33, so 7 replaces
    // the typed 6.
    const struct {
        int system;
        const char* text;
        const char* six;
        const char* check;
    } cases[] = {
        {0, "0123456", "012345", "7"},  // drawn with the corrected check digit
        {1, "123456", "123456", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        UPCEGenerator g;
        g.setNumberSystem(c.system);
        g.setMainText(c.text);
        g.setWidthAdjustment(0.75);
        const FixedMeasurement m;
        const Size s = g.size(&m);
        // 9 modules left of the bars, 51 of bars and 9 to their right make 69.
        EXPECT_NEAR(s.width, 69 * w, 1e-9);
        EXPECT_NEAR(s.width, 22.77, 1e-9);
        EXPECT_NEAR(s.height, h + 0.33 + digitsHeight, 1e-9);

        RecordingCanvas canvas;
        g.draw(&canvas, &m, {2, 3});
        const double xb = 2 + 9 * w;
        expectBars(canvas, g, xb, 3, h);
        EXPECT_EQ(canvas.rects.front().widthAdjustment, 0.75);
        ASSERT_EQ(canvas.texts.size(), 3u);
        const double y = 3 + h + 0.33;
        expectText(canvas.texts[0], c.six, xb + 4 * w, y, 1, 41 * w);
        expectText(canvas.texts[1], c.check, xb + 51 * w, y, 2, 9 * w);
        expectText(canvas.texts[2], c.system ? "1" : "0", 2, y, 0, 9 * w);
    }
}

TEST(UPCEGeometry, TextOffDrawsLongBarsOnly)
{
    UPCEGenerator g;
    g.setShowHumanReadableText(false);
    const FixedMeasurement m;
    const Size s = g.size(&m);
    EXPECT_NEAR(s.width, 51 * w, 1e-9);
    EXPECT_NEAR(s.width, 16.83, 1e-9);
    EXPECT_DOUBLE_EQ(s.height, L);
    RecordingCanvas canvas;
    g.draw(&canvas, &m, {1, 1});
    expectBars(canvas, g, 1, 1, L);
    EXPECT_TRUE(canvas.texts.empty());
}
