/*
 * Checks the layout of EAN-13 symbols: where bars, digits, add-on and light margin mark are
 * placed, and that size agrees with what draw does. A fixed measurer makes text sizes predictable,
 * and a recording canvas keeps the rectangles and texts in drawing order, which the tests index by
 * position. Expected values are built from module counts times the module width. The bar patterns
 * are compared with those the library itself encodes, so what is tested here is geometry and not
 * encoding.
 */
#include "barcodes/generators/EAN13Generator.h"

#include "barcodes/ZintBridge.h"

#include "../common/DrawnGeometry.h"
#include "../common/FixedMeasurement.h"
#include "../common/ModuleReading.h"
#include "../common/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace BarcodesLib;
using barcodestest::FixedMeasurement;
using barcodestest::RecordingCanvas;
using barcodestest::expectText;
using barcodestest::rectsIn;

namespace {

constexpr double w = 0.33;
constexpr double h = 22.85;
// Guard bars reach five modules below the data bars: 22.85 + 5 * 0.33 = 24.5.
constexpr double g = 24.5;
// With the fixed measurer: "56789" fitted into 32 modules is 21.12 pt (drawn as 10.56 pt at
// scale 2) and 5.28 mm high; the add-on digits at 0.8 of that are 4.224 mm high; ">" at 8 pt is
// 1.4 mm high.
constexpr double digitsHeight = 5.28;
constexpr double addonHeight = 4.224;
constexpr double markHeight = 1.4;

} // namespace

TEST(EAN13Geometry, DefaultSymbolWithDigitsAndAddon)
{
    EAN13Generator g13;
    g13.setWidthAdjustment(0.5);
    const FixedMeasurement m;
    const Size s = g13.size(&m);
    // The 158 modules are 9 for the first digit, 95 for the main symbol, 7 for the gap and 47 for
    // the five-digit add-on. No main text or add-on is set here, so the generator's own defaults
    // are drawn.
    EXPECT_NEAR(s.width, 158 * w, 1e-9);
    EXPECT_NEAR(s.width, 52.14, 1e-9);
    EXPECT_NEAR(s.height, h + 0.33 + digitsHeight, 1e-9);

    const Point p{2, 3};
    // The bars start 9 modules to the right of the drawing position, because the first digit
    // stands in front of them.
    const double x0 = p.x + 9 * w;
    RecordingCanvas canvas;
    g13.draw(&canvas, &m, p);

    // The main symbol: five ranges, guards g high and data bars h high, all from the top.
    const auto mainRects = rectsIn(canvas, x0, x0 + 95 * w);
    ASSERT_FALSE(mainRects.empty());
    const BarcodeData main = g13.makeMain();
    EXPECT_EQ(barcodestest::modulesFromRects(mainRects, x0, w, 95), barcodestest::modulesOf(main.lines.at(0)));
    for (const auto& r : mainRects) {
        const long module = std::lround((r.x - x0) / w);
        // The 95 modules are 3 for the left guard, 42 for six digits, 5 for the centre, 42 for six
        // digits and 3 for the right guard, which puts the guards at 0 to 2, 45 to 49 and 92 to
        // 94.
        const bool guard = module < 3 || (module >= 45 && module < 50) || module >= 92;
        SCOPED_TRACE(module);
        EXPECT_DOUBLE_EQ(r.y, 3);
        EXPECT_DOUBLE_EQ(r.height, guard ? g : h);
        EXPECT_EQ(r.widthAdjustment, 0.5);
        EXPECT_EQ(r.kind, 1);
    }
    // A guard bar never merges with a data bar: each range is drawn on its own.
    EXPECT_EQ(mainRects.size(), 2u + 12u + 2u + 12u + 2u);

    // The add-on after 7 modules, its bars below its digits and level with the guards at the bottom.
    const double xa = x0 + 102 * w;
    const auto addonRects = rectsIn(canvas, xa, xa + 47 * w);
    // The two groups together must account for every rectangle, so a stray bar in the gap or
    // outside the symbol fails here.
    ASSERT_EQ(addonRects.size() + mainRects.size(), canvas.rects.size());
    EXPECT_EQ(barcodestest::modulesFromRects(addonRects, xa, w, 47),
              barcodestest::modulesOf(makeAddonBarcodeData("12345").lines.at(0)));
    for (const auto& r : addonRects) {
        // The bars start at 3 + 4.224 + 0.33 = 7.554 and end at 27.5.
        EXPECT_NEAR(r.y, 3 + addonHeight + 0.33, 1e-9);
        EXPECT_NEAR(r.y + r.height, 3 + g, 1e-9);
    }

    ASSERT_EQ(canvas.texts.size(), 4u);
    const double digitsY = 3 + h + 0.33;
    expectText(canvas.texts[0], "1", p.x, digitsY, 0, 9 * w, 10.56);
    expectText(canvas.texts[1], "234567", x0 + 3 * w, digitsY, 1, 42 * w, 10.56);
    expectText(canvas.texts[2], "890128", x0 + 50 * w, digitsY, 1, 42 * w, 10.56);
    expectText(canvas.texts[3], "12345", xa, 3, 1, 47 * w, 8.448);
    EXPECT_EQ(canvas.texts[0].font.family, "Barcode_OCRB");
}

TEST(EAN13Geometry, TextOffDrawsGuardHeightBarsOnly)
{
    EAN13Generator g13;
    g13.setShowHumanReadableText(false);
    const FixedMeasurement m;
    const Size s = g13.size(&m);
    // The 9 modules for the first digit are gone along with the text, so the width is 149 modules
    // and the bars begin at x = 0.
    EXPECT_NEAR(s.width, (95 + 7 + 47) * w, 1e-9);
    EXPECT_DOUBLE_EQ(s.height, g);

    RecordingCanvas canvas;
    g13.draw(&canvas, &m, {0, 0});
    EXPECT_TRUE(canvas.texts.empty());
    ASSERT_FALSE(canvas.rects.empty());
    EXPECT_DOUBLE_EQ(canvas.rects.front().x, 0);
    for (const auto& r : canvas.rects) {
        EXPECT_DOUBLE_EQ(r.y, 0);
        EXPECT_DOUBLE_EQ(r.height, g);
    }
    EXPECT_EQ(barcodestest::modulesFromRects(rectsIn(canvas, 102 * w, 149 * w), 102 * w, w, 47),
              barcodestest::modulesOf(makeAddonBarcodeData("12345").lines.at(0)));
}

TEST(EAN13Geometry, LightMarginMarkStandsOnTheDigitsTheAddonOrTheGuards)
{
    // The mark follows the last bar. An add-on moves it by 7 modules of gap plus the add-on's
    // width, 47 for five digits or 20 for two, hence 54 and 27. Next to add-on digits its bottom
    // meets theirs, at 4.224 - 1.4 = 2.824; with no text it meets the end of the guards, at 24.5 -
    // 1.4 = 23.1. The mark itself adds 9 modules to the width.
    const struct {
        const char* name;
        bool text;
        std::string addon;
        double markX;  // in modules from the bars' left edge
        double markY;
        double width;  // in modules
        double height;
    } cases[] = {
        {"text and add-on", true, "12345", 95 + 54, addonHeight - markHeight, 9 + 95 + 54 + 9, h + 0.33 + digitsHeight},
        {"text, no add-on", true, "", 95, h + 0.33, 9 + 95 + 9, h + 0.33 + digitsHeight},
        {"no text, add-on", false, "12", 95 + 27, g - markHeight, 95 + 27 + 9, g},
        {"no text, no add-on", false, "", 95, g - markHeight, 95 + 9, g},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EAN13Generator g13;
        g13.setShowHumanReadableText(c.text);
        g13.setAddonText(c.addon);
        g13.setLightMarginIndicator(true);
        const FixedMeasurement m;
        const Size s = g13.size(&m);
        EXPECT_NEAR(s.width, c.width * w, 1e-9);
        EXPECT_NEAR(s.height, c.height, 1e-9);

        RecordingCanvas canvas;
        g13.draw(&canvas, &m, {1, 1});
        ASSERT_FALSE(canvas.texts.empty());
        // The mark is drawn after the digits, so it is the last text recorded.
        const auto& mark = canvas.texts.back();
        const double x0 = 1 + (c.text ? 9 * w : 0);
        expectText(mark, ">", x0 + c.markX * w, 1 + c.markY, 2, 9 * w, 4);
        EXPECT_NEAR(mark.position.x + mark.width, 1 + s.width, 1e-9);  // the mark's box closes the symbol
    }
}

TEST(EAN13Geometry, JustifiedAddonDigitsDistanceAndBarHeight)
{
    const FixedMeasurement m;
    {
        SCOPED_TRACE("justified add-on digits");
        EAN13Generator g13;
        g13.setAddonJustify(true);
        RecordingCanvas canvas;
        g13.draw(&canvas, &m, {0, 0});
        ASSERT_EQ(canvas.texts.size(), 3u + 5u);
        const double xa = 9 * w + 102 * w;
        // Each digit gets a box of its own, 47 / 5 = 9.4 modules or 3.102 mm wide, so five texts
        // replace the single add-on text.
        const double share = 47 * w / 5;
        for (int i = 0; i < 5; ++i)
            expectText(canvas.texts[3 + static_cast<size_t>(i)], std::string(1, "12345"[i]), xa + i * share, 0, 1,
                       share, 8.448);
    }
    {
        SCOPED_TRACE("distance 0 and a custom add-on text size");
        EAN13Generator g13;
        g13.setDistanceToAddon(0);
        g13.setAddonAutoTextSize(false);
        g13.setAddonTextSize(10);
        const Size s = g13.size(&m);
        EXPECT_NEAR(s.width, (158 - 7) * w, 1e-9);
        RecordingCanvas canvas;
        g13.draw(&canvas, &m, {0, 0});
        const double xa = 9 * w + 95 * w;
        const auto addonRects = rectsIn(canvas, xa, xa + 47 * w);
        ASSERT_FALSE(addonRects.empty());
        EXPECT_NEAR(addonRects.front().y, 2.5 + 0.33, 1e-9);  // 10 pt digits are 2.5 mm high
        expectText(canvas.texts.back(), "12345", xa, 0, 1, 47 * w, 5);
    }
    {
        SCOPED_TRACE("bar height 10 mm");
        EAN13Generator g13;
        g13.setAutoBarHeight(false);
        g13.setBarHeight(10);
        // Without the add-on, the bars left are data bars and guards, so the shortest and longest
        // heights stand for these two. The guards keep their extension of five modules: 10 + 1.65
        // = 11.65.
        g13.setAddonText("");
        RecordingCanvas canvas;
        g13.draw(&canvas, &m, {0, 0});
        // Both start values lie outside the expected heights, so the first rectangle replaces
        // them.
        double shortest = 100;
        double longest = 0;
        for (const auto& r : canvas.rects) {
            shortest = std::min(shortest, r.height);
            longest = std::max(longest, r.height);
        }
        EXPECT_DOUBLE_EQ(shortest, 10);
        EXPECT_DOUBLE_EQ(longest, 11.65);
        ASSERT_EQ(canvas.texts.size(), 3u);
        EXPECT_NEAR(canvas.texts[0].position.y, 10.33, 1e-9);
    }
}

TEST(EAN13Geometry, InvalidDataIsDrawnRepaired)
{
    EAN13Generator g13;
    // An empty text is filled up with zeros, and the check digit of twelve zeros is 0 as well, so
    // all thirteen digits are 0. The add-on 123 is filled on the right to five digits.
    g13.setMainText("");
    g13.setAddonText("123");
    const FixedMeasurement m;
    RecordingCanvas canvas;
    g13.draw(&canvas, &m, {0, 0});
    ASSERT_EQ(canvas.texts.size(), 4u);
    EXPECT_EQ(canvas.texts[0].text, "0");
    EXPECT_EQ(canvas.texts[1].text, "000000");
    EXPECT_EQ(canvas.texts[2].text, "000000");
    EXPECT_EQ(canvas.texts[3].text, "12300");
}
