#include "barcodes/generators/EAN8Generator.h"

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
constexpr double h = 18.23;
constexpr double g = 19.88;
// With the fixed measurer "6789" fitted into 26 modules is 21.45 pt (drawn as 10.725 pt at scale
// 2) and 5.3625 mm high.
constexpr double digitsHeight = 5.3625;
constexpr double digitsSize = 10.725;

// A digit-line text: at the digits' size, in the default family.
void expectText(const RecordingCanvas::Text& t, const std::string& text, double x, double y, int alignment,
                double width)
{
    barcodestest::expectText(t, text, x, y, alignment, width, digitsSize);
    EXPECT_EQ(t.font.family, "Barcode_OCRB");
}

// The bars start at x0 and read back as the encoded row; guards (and every bar without text) are
// `longHeight` high, data bars `shortHeight`.
void expectBars(const RecordingCanvas& canvas, const EAN8Generator& g8, double x0, double y, double longHeight,
                double shortHeight)
{
    const BarcodeData data = g8.make();
    ASSERT_EQ(data.lines.size(), 1u);
    barcodestest::expectBarHeights(canvas.rects, data.lines[0], x0, w, y, {{0, 3}, {31, 36}, {64, 67}}, longHeight,
                                   shortHeight);
}

} // namespace

TEST(EAN8Geometry, DigitsInTwoBoxesOfFourUnderTheHalves)
{
    EAN8Generator g8;
    g8.setWidthAdjustment(-0.25);
    const FixedMeasurement m;
    const Size s = g8.size(&m);
    EXPECT_NEAR(s.width, 67 * w, 1e-9);
    EXPECT_NEAR(s.width, EAN8Generator::sdDefWidth, 1e-9);
    EXPECT_NEAR(s.height, h + 0.33 + digitsHeight, 1e-9);

    RecordingCanvas canvas;
    g8.draw(&canvas, &m, {2, 3});
    expectBars(canvas, g8, 2, 3, g, h);
    // Each of the five ranges is drawn on its own: 2 + 8 + 2 + 8 + 2 bars.
    EXPECT_EQ(canvas.rects.size(), 22u);
    EXPECT_EQ(canvas.rects.front().widthAdjustment, -0.25);
    ASSERT_EQ(canvas.texts.size(), 2u);
    expectText(canvas.texts[0], "1234", 2 + 3 * w, 3 + h + 0.33, 1, 28 * w);
    expectText(canvas.texts[1], "5670", 2 + 36 * w, 3 + h + 0.33, 1, 28 * w);
}

TEST(EAN8Geometry, LightMarginMarksBesideTheBars)
{
    const struct {
        const char* name;
        bool text;
        double barHeight;
        double markY;
        double height;
    } cases[] = {
        {"on the digit line", true, h, h + 0.33, h + 0.33 + digitsHeight},
        {"level with the guards", false, h, g - digitsHeight, g},
        // Marks taller than the guard bars start at the top, and the symbol grows to hold them.
        {"taller than the guards", false, 1, 0, digitsHeight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EAN8Generator g8;
        g8.setLightMarginIndicator(true);
        g8.setShowHumanReadableText(c.text);
        g8.setAutoBarHeight(c.barHeight == h);
        g8.setBarHeight(c.barHeight);
        const FixedMeasurement m;
        const Size s = g8.size(&m);
        EXPECT_NEAR(s.width, 85 * w, 1e-9);  // the width does not depend on the text
        EXPECT_NEAR(s.height, c.height, 1e-9);

        RecordingCanvas canvas;
        g8.draw(&canvas, &m, {1, 1});
        const double x0 = 1 + 9 * w;
        expectBars(canvas, g8, x0, 1, c.barHeight + 1.65, c.text ? c.barHeight : c.barHeight + 1.65);
        ASSERT_EQ(canvas.texts.size(), c.text ? 4u : 2u);
        const auto& right = canvas.texts[canvas.texts.size() - 2];
        expectText(right, ">", x0 + 67 * w, 1 + c.markY, 2, 9 * w);
        expectText(canvas.texts.back(), "<", 1, 1 + c.markY, 0, 9 * w);
        EXPECT_NEAR(right.position.x + right.width, 1 + s.width, 1e-9);
    }
}

TEST(EAN8Geometry, TextOffDrawsGuardHeightBarsOnly)
{
    EAN8Generator g8;
    g8.setShowHumanReadableText(false);
    const FixedMeasurement m;
    const Size s = g8.size(&m);
    EXPECT_NEAR(s.width, 67 * w, 1e-9);
    EXPECT_DOUBLE_EQ(s.height, g);
    RecordingCanvas canvas;
    g8.draw(&canvas, &m, {0, 0});
    expectBars(canvas, g8, 0, 0, g, g);
    EXPECT_TRUE(canvas.texts.empty());
}

TEST(EAN8Geometry, InvalidDataIsDrawnRepairedWithACustomTextSize)
{
    EAN8Generator g8;
    g8.setMainText("");
    g8.setAutoHumanReadableTextSize(false);
    g8.setHumanReadableTextSize(9);
    const FixedMeasurement m;
    RecordingCanvas canvas;
    g8.draw(&canvas, &m, {0, 0});
    EXPECT_FALSE(canvas.rects.empty());
    ASSERT_EQ(canvas.texts.size(), 2u);
    EXPECT_EQ(canvas.texts[0].text, "0000");
    EXPECT_EQ(canvas.texts[1].text, "0000");
    EXPECT_EQ(canvas.texts[0].font.size, 4.5);
    EXPECT_EQ(m.lastSize, 9);
}
