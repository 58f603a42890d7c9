/*
 * Checks the millimetre geometry of Codabar symbols against a layout rebuilt from the encoded row.
 * The first test turns the modules from make() into narrow and wide elements, places them one
 * after another from the drawing origin and compares them with the recorded rectangles and with
 * size(). The other tests cover the text line with its margin marks, and data that Validate()
 * reports as too much. FixedMeasurement turns text sizes into plain arithmetic.
 */
#include "barcodes/generators/CodabarGenerator.h"

#include "../common/FixedMeasurement.h"
#include "../common/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace BarcodesLib;
using barcodestest::FixedMeasurement;
using barcodestest::RecordingCanvas;

namespace {

struct Element
{
    bool bar;
    double width;
};

// The elements of a libzint Codabar row read as runs: a run of one module is narrow, of two wide.
std::vector<Element> elementsOf(const std::vector<bool>& row, double narrow, double wide)
{
    std::vector<Element> elements;
    // Each pass jumps over one whole run of equal modules, so bars and gaps alternate in the
    // result: light, dark, dark gives a narrow gap and a wide bar. An empty row gives no elements.
    for (size_t j = 0; j < row.size();) {
        size_t run = 1;
        while (j + run < row.size() && row[j + run] == row[j])
            ++run;
        elements.push_back({row[j], run == 1 ? narrow : wide});
        j += run;
    }
    return elements;
}

} // namespace

TEST(CodabarGeometry, ElementsAreNarrowOrRatioTimesWider)
{
    // Ratio 5 makes a wide element 2.5 times the narrow 0.254 mm, which is 0.635 mm; 0 and 15 are
    // expected at 2.25 and 3 times.
    const struct {
        int ratio;
        double wide;
    } cases[] = {{5, 0.635}, {0, 2.25 * 0.254}, {15, 3 * 0.254}};
    const FixedMeasurement m;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ratio);
        CodabarGenerator g;
        g.setRatio(c.ratio);
        g.setShowHumanReadableText(false);
        g.setWidthAdjustment(0.125);
        const BarcodeData data = g.make();
        ASSERT_EQ(data.rows, 1);
        // 69 narrow elements of one module and 26 wide ones of two make 121; the light module at
        // the end makes 122, whatever the ratio.
        EXPECT_EQ(data.width, 122);
        auto elements = elementsOf(data.lines[0], 0.254, c.wide);
        ASSERT_FALSE(elements.back().bar);  // libzint ends the row with one light module
        elements.pop_back();
        ASSERT_EQ(elements.size(), 12u * 8 - 1);  // 12 characters of 7 elements and 11 gaps

        // x starts at the left edge later passed to draw(). Gaps move it on without adding a
        // rectangle, so after the loop x - 3 is the full symbol width.
        double x = 3;
        std::vector<RecordingCanvas::Rect> expected;
        int wide = 0;
        for (const Element& e : elements) {
            if (e.bar)
                expected.push_back({1, x, 4, e.width, 5.0, 0.125});
            // The exact comparison holds because elementsOf copies the same 0.254 into each narrow
            // element.
            wide += e.width != 0.254;
            x += e.width;
        }
        EXPECT_EQ(wide, 10 * 2 + 2 * 3);  // digits have two wide elements, "D" three
        const Size s = g.size(&m);
        EXPECT_NEAR(s.width, x - 3, 1e-9);
        // 26 of the 95 elements are wide, which leaves 69 narrow: at ratio 5 that is 17.526 +
        // 16.51 = 34.036 mm.
        EXPECT_NEAR(s.width, 69 * 0.254 + 26 * c.wide, 1e-9);
        EXPECT_DOUBLE_EQ(s.height, 5.0);

        RecordingCanvas canvas;
        g.draw(&canvas, &m, {3, 4});
        EXPECT_TRUE(canvas.texts.empty());
        // A differing count must end the test here, since the loop indexes both vectors.
        ASSERT_EQ(canvas.rects.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(canvas.rects[i].x, expected[i].x, 1e-9);
            EXPECT_NEAR(canvas.rects[i].width, expected[i].width, 1e-9);
            EXPECT_DOUBLE_EQ(canvas.rects[i].y, 4);
            EXPECT_DOUBLE_EQ(canvas.rects[i].height, 5.0);
            EXPECT_EQ(canvas.rects[i].widthAdjustment, 0.125);
        }
    }
}

TEST(CodabarGeometry, TextLineWithLettersAndMarks)
{
    CodabarGenerator g;
    g.setEnabledStartStopCharacters(true);
    g.setLightMarginIndicator(true);
    const FixedMeasurement m;
    const double bars = 69 * 0.254 + 26 * 0.635;
    const double mark = 2 * 0.48;  // "<" at 8 pt
    const Size s = g.size(&m);
    EXPECT_NEAR(s.width, bars + 2 * mark, 1e-9);
    // 5 mm of bars, a 1 mm gap and text of 8 / 4 = 2 mm; the marks, 1.4 mm high, do not add to it.
    EXPECT_NEAR(s.height, 5 + 1 + 2, 1e-9);
    RecordingCanvas canvas;
    g.draw(&canvas, &m, {0, 0});
    ASSERT_EQ(canvas.texts.size(), 3u);
    EXPECT_EQ(canvas.texts[2].text, "D1234567890D");
    EXPECT_NEAR(canvas.texts[2].width, bars, 1e-9);
    EXPECT_NEAR(canvas.rects.front().x, mark, 1e-9);
}

TEST(CodabarGeometry, RejectedDataDrawsNothing)
{
    CodabarGenerator g;
    g.setMainText(std::string(59, '1'));
    EXPECT_EQ(g.Validate(), ValidationResult::TooMuchData);
    const FixedMeasurement m;
    RecordingCanvas canvas;
    g.draw(&canvas, &m, {0, 0});
    EXPECT_TRUE(canvas.rects.empty());
    EXPECT_TRUE(canvas.texts.empty());
    const Size s = g.size(&m);
    // 59 digits of 0.8 mm give 47.2 mm, so size() still counts the text although draw() records
    // nothing.
    EXPECT_NEAR(s.width, 59 * 0.8, 1e-9);  // the text line over bars of no width
}
