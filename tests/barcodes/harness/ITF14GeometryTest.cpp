#include "barcodes/generators/ITF14Generator.h"

#include "../common/FixedMeasurement.h"
#include "../common/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace BarcodesLib;
using barcodestest::FixedMeasurement;
using barcodestest::RecordingCanvas;

namespace {

void expectRect(const RecordingCanvas::Rect& r, double x, double y, double width, double height)
{
    EXPECT_NEAR(r.x, x, 1e-9);
    EXPECT_NEAR(r.y, y, 1e-9);
    EXPECT_NEAR(r.width, width, 1e-9);
    EXPECT_NEAR(r.height, height, 1e-9);
    EXPECT_EQ(r.kind, 1);
    EXPECT_EQ(r.widthAdjustment, 0.5);
}

} // namespace

// Bearer bars come first, then the bars inside the side spaces; the text line goes under it all.
TEST(ITF14Geometry, BearerBarsSideSpacesAndBars)
{
    const struct {
        const char* name;
        int border;
        int ratio;
        double width;   // framed bars
        double height;
        size_t bearers;
    } cases[] = {
        {"bind", 1, 5, 143.23, 41.6, 2},
        {"box", 2, 5, 152.83, 41.6, 4},
        {"none", 0, 5, 143.23, 32, 0},
        {"ratio 2.25", 1, 0, 135.835, 41.6, 2},
        {"ratio 3.00", 1, 15, 158.02, 41.6, 2},
    };
    const FixedMeasurement m;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ITF14Generator g;
        g.setBorderType(c.border);
        g.setRatio(c.ratio);
        g.setWidthAdjustment(0.5);
        const double r = 2.25 + 0.05 * c.ratio;
        const double bw = c.border ? 4.8 : 0;
        // At 28 pt the 14 digits are 39.2 mm wide and 7 mm high.
        const Size s = g.size(&m);
        EXPECT_NEAR(s.width, c.width, 1e-9);
        EXPECT_NEAR(s.height, c.height + 1 + 7, 1e-9);

        const Point p{5, 6};
        RecordingCanvas canvas;
        g.draw(&canvas, &m, p);
        ASSERT_EQ(canvas.texts.size(), 1u);
        EXPECT_EQ(canvas.texts[0].text, "12345678901231");
        EXPECT_NEAR(canvas.texts[0].position.x, p.x, 1e-9);
        EXPECT_NEAR(canvas.texts[0].position.y, p.y + c.height + 1, 1e-9);
        EXPECT_NEAR(canvas.texts[0].width, c.width, 1e-9);

        ASSERT_GT(canvas.rects.size(), c.bearers);
        if (c.bearers >= 2) {
            expectRect(canvas.rects[0], p.x, p.y, c.width, bw);
            expectRect(canvas.rects[1], p.x, p.y + bw + 32, c.width, bw);
        }
        if (c.bearers == 4) {
            expectRect(canvas.rects[2], p.x, p.y + bw, bw, 32);
            expectRect(canvas.rects[3], p.x + c.width - bw, p.y + bw, bw, 32);
        }
        const double barsLeft = p.x + (c.border == 2 ? bw : 0) + 10.16;
        const double barsRight = barsLeft + 29.58 * r + 48.96;
        int narrow = 0;
        int wide = 0;
        for (size_t i = c.bearers; i < canvas.rects.size(); ++i) {
            const auto& bar = canvas.rects[i];
            EXPECT_NEAR(bar.y, p.y + bw, 1e-9);
            EXPECT_NEAR(bar.height, 32, 1e-9);
            EXPECT_EQ(bar.widthAdjustment, 0.5);
            EXPECT_GE(bar.x, barsLeft - 1e-9);
            if (std::abs(bar.width - 1.02) < 1e-9)
                ++narrow;
            else if (std::abs(bar.width - r * 1.02) < 1e-9)
                ++wide;
            else
                ADD_FAILURE() << "bar of " << bar.width << " mm";
        }
        // Seven digit pairs of five bars (two wide each), the start's two narrow bars and the
        // stop's wide and narrow bar.
        EXPECT_EQ(narrow, 24);
        EXPECT_EQ(wide, 15);
        EXPECT_NEAR(canvas.rects[c.bearers].x, barsLeft, 1e-9);
        EXPECT_NEAR(canvas.rects.back().x + canvas.rects.back().width, barsRight, 1e-9);
        // The right side space is as wide as the left one.
        EXPECT_NEAR(p.x + c.width - (c.border == 2 ? bw : 0) - barsRight, 10.16, 1e-9);
    }
}

TEST(ITF14Geometry, GroupedTextLineAndHiddenText)
{
    ITF14Generator g;
    g.setHrtFormat(2);
    const FixedMeasurement m;
    RecordingCanvas canvas;
    g.draw(&canvas, &m, {0, 0});
    ASSERT_EQ(canvas.texts.size(), 1u);
    EXPECT_EQ(canvas.texts[0].text, "1-23-45678-90123-1");
    // Dashes are narrower and lower than digits: 14 digits of 2.8 mm and 4 dashes of 1.4 mm.
    EXPECT_NEAR(g.size(&m).width, 143.23, 1e-9);

    g.setShowHumanReadableText(false);
    EXPECT_NEAR(g.size(&m).height, 41.6, 1e-9);
    RecordingCanvas hidden;
    g.draw(&hidden, &m, {0, 0});
    EXPECT_TRUE(hidden.texts.empty());
}
