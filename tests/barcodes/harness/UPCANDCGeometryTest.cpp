/*
 * Checks the layout of a UPC-A symbol that carries an NDC number, its text line and an "N" at the
 * left. The text format decides where the digits go: dashed formats put one line below the long
 * bars, the plain format puts two groups under the short ones. The "N" stands above the first
 * digit, or at the bars' bottom when text is off, and its size follows from that digit. The later
 * tests shrink the bars to see what happens when text and "N" outgrow them.
 */
#include "barcodes/generators/UPCANDCGenerator.h"

#include "../common/DrawnGeometry.h"
#include "../common/FixedMeasurement.h"
#include "../common/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <string>

using namespace BarcodesLib;
using barcodestest::FixedMeasurement;
using barcodestest::RecordingCanvas;
using barcodestest::expectText;

namespace {

// `w` is the module width, and the long bars exceed the short ones by five modules, 1.65 mm.
constexpr double w = 0.33;
constexpr double h = 22.85;
constexpr double L = 24.5;
// With the fixed measurer: "36789" fitted into 33 modules is 21.78 pt (drawn as 10.89 pt at scale
// 2) and 5.445 mm high; "3" measured at 10.89 pt is 1.089 mm wide, and "N" fitted into that is
// 10.89 pt (5.445 at scale 2) and 2.7225 mm high.
constexpr double digitsHeight = 5.445;
constexpr double digitsSize = 10.89;
constexpr double nHeight = 2.7225;
constexpr double nSize = 5.445;

// The guards and the first and last digit are long.
void expectBars(const RecordingCanvas& canvas, const UPCANDCGenerator& g, double xb, double y, double shortHeight)
{
    // There is no add-on, so the whole canvas is checked without picking out an x range.
    barcodestest::expectBarHeights(canvas.rects, g.make().lines.at(0), xb, w, y, {{0, 10}, {45, 50}, {85, 95}}, L,
                                   shortHeight);
}

} // namespace

TEST(UPCANDCGeometry, DashedLineBelowTheLongBars)
{
    // Indexed by format, with an unused entry for 0. The input is grouped 4-4-2 throughout, so
    // formats 2 and 3 show that the dashes come from the format and not from the text.
    const char* const lines[] = {"", "1234-5678-90", "12345-678-90", "12345-6789-0"};
    for (int format = 1; format <= 3; ++format) {
        SCOPED_TRACE(format);
        UPCANDCGenerator g;
        g.setHrtFormat(format);
        g.setMainText("3-1234-5678-90");
        g.setWidthAdjustment(0.25);
        const FixedMeasurement m;
        const Size s = g.size(&m);
        EXPECT_NEAR(s.width, 113 * w, 1e-9);
        EXPECT_NEAR(s.width, 37.29, 1e-9);
        // The dashed line lies wholly below the long bars: 24.5 + 0.33 + 5.445 = 30.275 mm.
        EXPECT_NEAR(s.height, L + digitsHeight + 0.33, 1e-9);

        RecordingCanvas canvas;
        g.draw(&canvas, &m, {2, 3});
        const double xb = 2 + 9 * w;
        expectBars(canvas, g, xb, 3, h);
        EXPECT_EQ(canvas.rects.front().widthAdjustment, 0.25);
        ASSERT_EQ(canvas.texts.size(), 4u);
        // 1.98 is the 1.65 mm by which long bars exceed short ones plus the 0.33 mm distance.
        const double rowTop = 3 + h + 1.98;
        expectText(canvas.texts[0], lines[format], xb + 5 * w, rowTop, 1, 85 * w, digitsSize);
        expectText(canvas.texts[1], "3", 2, rowTop, 0, 9 * w, digitsSize);
        // The 6 is the check digit, which the eleven digits of the input do not contain: 3 x 23 +
        // 25 = 94, and 6 are missing to 100.
        expectText(canvas.texts[2], "6", xb + 95 * w, rowTop, 2, 9 * w, digitsSize);
        expectText(canvas.texts[3], "N", 2, rowTop - nHeight - 0.33, 0, 9 * w, nSize);
    }
}

TEST(UPCANDCGeometry, PlainDigitsBesideTheLongBars)
{
    UPCANDCGenerator g;
    g.setHrtFormat(0);
    g.setMainText("3-1234-5678-90");
    const FixedMeasurement m;
    const Size s = g.size(&m);
    EXPECT_NEAR(s.width, 113 * w, 1e-9);
    // Digits sit between the long bars here, so the row moves up by 1.65 mm and the height falls
    // to 22.85 + 0.33 + 5.445 = 28.625 mm.
    EXPECT_NEAR(s.height, L + digitsHeight + 0.33 - 1.65, 1e-9);

    RecordingCanvas canvas;
    g.draw(&canvas, &m, {0, 0});
    const double xb = 9 * w;
    expectBars(canvas, g, xb, 0, h);
    ASSERT_EQ(canvas.texts.size(), 5u);
    const double rowTop = h + 0.33;
    // Two groups replace the dashed line, so the first digit, the check digit and the "N" move one
    // index up.
    expectText(canvas.texts[0], "12345", xb + 10 * w, rowTop, 1, 35 * w, digitsSize);
    expectText(canvas.texts[1], "67890", xb + 50 * w, rowTop, 1, 35 * w, digitsSize);
    expectText(canvas.texts[2], "3", 0, rowTop, 0, 9 * w, digitsSize);
    expectText(canvas.texts[3], "6", xb + 95 * w, rowTop, 2, 9 * w, digitsSize);
    expectText(canvas.texts[4], "N", 0, rowTop - nHeight - 0.33, 0, 9 * w, nSize);
}

TEST(UPCANDCGeometry, TextOffKeepsTheBoxesAndTheN)
{
    UPCANDCGenerator g;
    g.setShowHumanReadableText(false);
    const FixedMeasurement m;
    const Size s = g.size(&m);
    // Unlike the height, the width does not depend on the text: 9 + 95 + 9 modules remain, and the
    // bars still start nine modules in.
    EXPECT_NEAR(s.width, 113 * w, 1e-9);
    EXPECT_DOUBLE_EQ(s.height, L);
    RecordingCanvas canvas;
    g.draw(&canvas, &m, {1, 1});
    expectBars(canvas, g, 1 + 9 * w, 1, L);
    ASSERT_EQ(canvas.texts.size(), 1u);
    // The "N" keeps the size derived from the digits although they are not drawn, and its bottom
    // is level with the bars.
    expectText(canvas.texts[0], "N", 1, 1 + L - nHeight, 0, 9 * w, nSize);
}

TEST(UPCANDCGeometry, CustomTextSizeDefaultsToFourPoints)
{
    UPCANDCGenerator g;
    // No size is set, so the default applies. The long bars are 1 + 1.65 = 2.65 mm high.
    g.setAutoHumanReadableTextSize(false);
    g.setAutoBarHeight(false);
    g.setBarHeight(1);
    const FixedMeasurement m;
    EXPECT_NEAR(g.size(&m).height, 2.65 + 1 + 0.33, 1e-9);  // "36789" at 4 pt is 1 mm high
    RecordingCanvas canvas;
    g.draw(&canvas, &m, {0, 0});
    // Four texts are those of a dashed layout, so the "N" has index 3.
    ASSERT_EQ(canvas.texts.size(), 4u);
    EXPECT_EQ(canvas.texts[0].font.size, 2);
    // The "N" fitted to a 2 pt "3" is 0.5 mm high and stands above the first digit.
    EXPECT_NEAR(canvas.texts[3].position.y, 1 + 1.98 - 0.5 - 0.33, 1e-9);
}

TEST(UPCANDCGeometry, AnNTallerThanTheBarsStartsAtTheTop)
{
    UPCANDCGenerator g;
    g.setAutoBarHeight(false);
    // Long bars of 1 + 1.65 = 2.65 mm are lower than the 2.7225 mm "N". Aligned to their bottom it
    // would start at 5 - 0.0725, above the origin, so it is held at 5.
    g.setBarHeight(1);
    g.setShowHumanReadableText(false);
    const FixedMeasurement m;
    EXPECT_DOUBLE_EQ(g.size(&m).height, nHeight);  // and the symbol grows to hold it
    RecordingCanvas canvas;
    g.draw(&canvas, &m, {0, 5});
    ASSERT_EQ(canvas.texts.size(), 1u);
    EXPECT_DOUBLE_EQ(canvas.texts[0].position.y, 5);
}
