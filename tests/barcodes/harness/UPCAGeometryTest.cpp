/*
 * Checks the layout of a UPC-A symbol: main bars, digits beside and below them, an optional add-on
 * and the light margin mark. Positions are counted in modules from the left edge of the main bars,
 * which lies nine modules inside the symbol when text is shown and at its edge otherwise. The two
 * helpers pick out the rectangles of the main symbol and of the add-on by their x range and
 * compare them with the encoded rows. Tests then vary text, add-on and mark, as these decide which
 * side boxes exist.
 */
#include "barcodes/generators/UPCAGenerator.h"

#include "barcodes/ZintBridge.h"

#include "../common/DrawnGeometry.h"
#include "../common/FixedMeasurement.h"
#include "../common/ModuleReading.h"
#include "../common/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <string>

using namespace BarcodesLib;
using barcodestest::FixedMeasurement;
using barcodestest::RecordingCanvas;
using barcodestest::expectText;
using barcodestest::rectsIn;

namespace {

// `w` is the module width, `h` the height of the short bars and `L` that of the long ones, five
// modules more: 22.85 + 5 x 0.33 = 24.5.
constexpr double w = 0.33;
constexpr double h = 22.85;
constexpr double L = 24.5;
// With the fixed measurer: "56789" fitted into 33 modules is 21.78 pt (drawn as 10.89 pt at scale
// 2) and 5.445 mm high; the add-on digits at 0.8 of that are 4.356 mm high; ">" at 8 pt is 1.4 mm.
constexpr double digitsHeight = 5.445;
constexpr double digitsSize = 10.89;
constexpr double addonHeight = 4.356;
constexpr double markHeight = 1.4;

// The main symbol's bars from xb: the guards and the first and last digit `L` high, the others
// `shortHeight`, each of the five runs drawn on its own.
void expectMainBars(const RecordingCanvas& canvas, const UPCAGenerator& g, double xb, double y, double shortHeight)
{
    // The x range leaves out add-on bars, which have other tops. The long ranges are module
    // numbers, end excluded: guard and first digit 0 to 10, centre guard 45 to 50, last digit and
    // guard 85 to 95. Passing L as the short height expects one height throughout.
    barcodestest::expectBarHeights(rectsIn(canvas, xb, xb + 95 * w), g.makeMain().lines.at(0), xb, w, y,
                                   {{0, 10}, {45, 50}, {85, 95}}, L, shortHeight);
}

// `top` is where the add-on bars start, lower than `y` when digits stand above them. The bottom
// does not depend on it.
void expectAddonBars(const RecordingCanvas& canvas, const std::string& addon, double xa, double top, double y)
{
    const BarcodeData data = makeAddonBarcodeData(addon);
    const auto rects = rectsIn(canvas, xa, xa + data.width * w);
    ASSERT_FALSE(rects.empty());
    EXPECT_EQ(barcodestest::modulesFromRects(rects, xa, w, data.width), barcodestest::modulesOf(data.lines.at(0)));
    for (const auto& r : rects) {
        EXPECT_NEAR(r.y, top, 1e-9);
        EXPECT_NEAR(r.y + r.height, y + L, 1e-9);  // level with the long bars
    }
}

} // namespace

TEST(UPCAGeometry, DefaultSymbolWithDigitsAndAddon)
{
    UPCAGenerator g;
    g.setWidthAdjustment(0.5);
    const FixedMeasurement m;
    const Size s = g.size(&m);
    // Left digit box 9, bars 95, gap 9 and five-digit add-on 47 make 160 modules, 52.8 mm.
    EXPECT_NEAR(s.width, 160 * w, 1e-9);
    EXPECT_NEAR(s.width, 52.8, 1e-9);
    EXPECT_NEAR(s.height, h + 0.33 + digitsHeight, 1e-9);

    const Point p{2, 3};
    const double xb = p.x + 9 * w;
    RecordingCanvas canvas;
    g.draw(&canvas, &m, p);
    expectMainBars(canvas, g, xb, 3, h);
    // The add-on starts 95 + 9 = 104 modules after the main bars, below its own digits: 3 + 4.356
    // + 0.33 = 7.686.
    expectAddonBars(canvas, "12345", xb + 104 * w, 3 + addonHeight + 0.33, 3);
    EXPECT_EQ(canvas.rects.front().widthAdjustment, 0.5);
    EXPECT_EQ(canvas.rects.back().widthAdjustment, 0.5);

    ASSERT_EQ(canvas.texts.size(), 5u);
    const double y = 3 + h + 0.33;
    // The inner digits fill the space under the short bars, modules 10 to 45 and 50 to 85. The
    // texts' order is fixed by these indices: both groups, last digit, first digit, add-on.
    expectText(canvas.texts[0], "23456", xb + 10 * w, y, 1, 35 * w, digitsSize);
    expectText(canvas.texts[1], "78901", xb + 50 * w, y, 1, 35 * w, digitsSize);
    expectText(canvas.texts[2], "2", xb + 95 * w, y, 1, 9 * w, digitsSize);  // centred beside an add-on
    expectText(canvas.texts[3], "1", p.x, y, 0, 9 * w, digitsSize);
    expectText(canvas.texts[4], "12345", xb + 104 * w, 3, 1, 47 * w, 0.8 * digitsSize);
    EXPECT_EQ(canvas.texts[0].font.family, "Barcode_OCRB");
}

TEST(UPCAGeometry, WithoutAddonDigitTwelveIsRightAligned)
{
    UPCAGenerator g;
    g.setAddonText("");
    const FixedMeasurement m;
    EXPECT_NEAR(g.size(&m).width, 113 * w, 1e-9);
    RecordingCanvas canvas;
    g.draw(&canvas, &m, {0, 0});
    expectMainBars(canvas, g, 9 * w, 0, h);
    // The main symbol's range contains all recorded rectangles, so nothing of an add-on was drawn.
    EXPECT_EQ(canvas.rects.size(), rectsIn(canvas, 9 * w, 104 * w).size());
    ASSERT_EQ(canvas.texts.size(), 4u);
    // The digit's box starts at 9 + 95 = 104 modules and is right-aligned, which puts the digit at
    // the symbol's outer edge.
    expectText(canvas.texts[2], "2", 104 * w, h + 0.33, 2, 9 * w, digitsSize);
}

TEST(UPCAGeometry, TextOffKeepsTheAddonNineModulesRight)
{
    // Without text the digit boxes disappear, yet the add-on keeps its distance: 95 + 9 + 20 = 124
    // modules for two digits. A mark adds nine modules on the right, with or without an add-on.
    const struct {
        std::string addon;
        bool mark;
        int modules;
    } cases[] = {
        {"", false, 95},
        {"", true, 104},
        {"12", false, 95 + 9 + 20},
        {"12345", false, 95 + 9 + 47},
        {"12345", true, 95 + 9 + 47 + 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.addon + (c.mark ? " with mark" : ""));
        UPCAGenerator g;
        g.setShowHumanReadableText(false);
        g.setAddonText(c.addon);
        g.setLightMarginIndicator(c.mark);
        const FixedMeasurement m;
        const Size s = g.size(&m);
        EXPECT_NEAR(s.width, c.modules * w, 1e-9);
        EXPECT_DOUBLE_EQ(s.height, L);
        RecordingCanvas canvas;
        g.draw(&canvas, &m, {1, 1});
        // With no digits to make room for, the bars are all `L` high and start at the origin.
        expectMainBars(canvas, g, 1, 1, L);
        if (!c.addon.empty())
            expectAddonBars(canvas, c.addon, 1 + 104 * w, 1, 1);
        EXPECT_EQ(canvas.texts.size(), c.mark ? 1u : 0u);
    }
}

TEST(UPCAGeometry, LightMarginMarkInItsThreePlaces)
{
    // Beside an add-on the mark ends level with the add-on digits' bottom. Above digit 12 it spans
    // 21.7 to 23.1 mm, just clear of the digits at 22.85 + 0.33 = 23.18. Without text it ends
    // level with the long bars.
    const struct {
        const char* name;
        bool text;
        std::string addon;
        double markX;  // modules from the bars' left edge
        double markY;
        int modules;
    } cases[] = {
        {"text and add-on", true, "12345", 104 + 47, addonHeight - markHeight, 9 + 95 + 9 + 47 + 9},
        {"text, no add-on: above digit 12", true, "", 95, L - 2 * markHeight, 9 + 95 + 9},
        {"no text", false, "12", 104 + 20, L - markHeight, 95 + 9 + 20 + 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UPCAGenerator g;
        g.setShowHumanReadableText(c.text);
        g.setAddonText(c.addon);
        g.setLightMarginIndicator(true);
        const FixedMeasurement m;
        const Size s = g.size(&m);
        EXPECT_NEAR(s.width, c.modules * w, 1e-9);
        RecordingCanvas canvas;
        g.draw(&canvas, &m, {1, 1});
        ASSERT_FALSE(canvas.texts.empty());
        const double xb = 1 + (c.text ? 9 * w : 0);
        // The mark is the last text drawn. Its right-aligned box ends exactly at the symbol's
        // width, which the check below confirms.
        expectText(canvas.texts.back(), ">", xb + c.markX * w, 1 + c.markY, 2, 9 * w, 4);
        EXPECT_NEAR(canvas.texts.back().position.x + 9 * w, 1 + s.width, 1e-9);
    }
}

TEST(UPCAGeometry, JustifiedAddonAndCustomSizes)
{
    UPCAGenerator g;
    g.setAddonJustify(true);
    g.setAddonText("12");
    g.setAutoHumanReadableTextSize(false);
    g.setHumanReadableTextSize(6);
    const FixedMeasurement m;
    RecordingCanvas canvas;
    g.draw(&canvas, &m, {0, 0});
    // Justifying splits the add-on into one text per digit, so two digits make 4 + 2 texts, each
    // in half of the 20 modules.
    ASSERT_EQ(canvas.texts.size(), 4u + 2u);
    const double xa = 9 * w + 104 * w;
    // The add-on digits follow the main digits' requested size: 0.8 x 6 pt.
    expectText(canvas.texts[4], "1", xa, 0, 1, 10 * w, 2.4);
    expectText(canvas.texts[5], "2", xa + 10 * w, 0, 1, 10 * w, 2.4);
    // 6 pt is drawn as 3 pt at scale 2, while the text keeps its place under the short bars.
    expectText(canvas.texts[0], "23456", 19 * w, h + 0.33, 1, 35 * w, 3);
}
