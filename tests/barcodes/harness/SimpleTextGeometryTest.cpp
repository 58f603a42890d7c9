/*
 * Checks how a text line and optional light margin marks are laid out around bars that the caller
 * draws. Sizing receives the bars' size and returns the enlarged one; drawing puts the texts on
 * the canvas and returns the corner where the bars belong, so no rectangles are expected. Both
 * calls must follow the same rules, and the tests feed them equal input. The base class versions
 * handle the plain line, and the overloads with a final flag add the marks.
 */
#include "barcodes/BaseSimpleTextWithLightMargins.h"

#include "../common/FixedMeasurement.h"
#include "../common/RecordingCanvas.h"

#include <gtest/gtest.h>

using namespace BarcodesLib;
using barcodestest::FixedMeasurement;
using barcodestest::RecordingCanvas;

namespace {

// A text line whose text the test sets. At the default 8 pt the fixed measurer makes each
// character 0.8 mm wide and the line 2 mm high.
class TextLine : public BaseSimpleTextWithLightMargins
{
public:
    // Read when the line is measured and drawn, so a test may change `text` right up to the call.
    std::string simpleText() const override { return text; }
    std::string text;
};

// Position is the top left corner of the text's box and `width` is the box, not the measured text.
// Alignment 0 is left, 1 centred and 2 right. The default font is checked as well, so lines with a
// changed family or style can't use this helper.
void expectText(const RecordingCanvas::Text& t, const std::string& text, double x, double y, int alignment,
                double width)
{
    EXPECT_EQ(t.text, text);
    EXPECT_DOUBLE_EQ(t.position.x, x);
    EXPECT_DOUBLE_EQ(t.position.y, y);
    EXPECT_EQ(t.kind, 1);
    EXPECT_EQ(t.alignment, alignment);
    EXPECT_DOUBLE_EQ(t.width, width);
    EXPECT_EQ(t.font.family, "Barcode_OCRB");
    EXPECT_EQ(t.font.style, "Regular");
    EXPECT_FALSE(t.font.underline);
}

} // namespace

TEST(SimpleTextGeometry, NarrowerOfTextAndBarsIsCentred)
{
    // 37 characters are 29.6 mm wide, so bars of 20 mm move right by 9.6 / 2 = 4.8, from 3 to 7.8.
    // 25 characters are 20 mm and leave 20 mm bars in place. Below, the line starts at 4 + 10 + 1
    // = 15; above, it takes the top and the bars start at 4 + 2 + 1 = 7.
    const struct {
        const char* name;
        double barsWidth;
        int chars;
        bool below;
        double distance;
        Size size;
        Point text;   // where the line is drawn
        double box;
        Point bars;   // where the bars go
    } cases[] = {
        // P = (3, 4), bars 10 mm high, line 2 mm high.
        {"bars wider, below", 30, 25, true, 1, {30, 13}, {3, 15}, 30, {3, 4}},
        {"text wider, below", 20, 25, true, 1, {20, 13}, {3, 15}, 20, {3, 4}},
        {"text wider by 10 mm", 20, 37, true, 1, {29.6, 13}, {3, 15}, 29.6, {7.8, 4}},
        {"above", 30, 25, false, 1, {30, 13}, {3, 4}, 30, {3, 7}},
        {"touching", 30, 25, true, 0, {30, 12}, {3, 14}, 30, {3, 4}},
        {"touching above", 30, 25, false, 0, {30, 12}, {3, 4}, 30, {3, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextLine line;
        line.text = std::string(static_cast<size_t>(c.chars), 'X');
        line.setSimpleTextBelow(c.below);
        line.setSimpleTextDistance(c.distance);
        const FixedMeasurement m;
        const Size bars{c.barsWidth, 10};

        // The qualified name selects the plain version without marks; the derived class has its
        // own overloads of the same name.
        const Size s = line.BaseSimpleText::simpleTextExpandSize(bars, &m);
        EXPECT_DOUBLE_EQ(s.width, c.size.width);
        EXPECT_DOUBLE_EQ(s.height, c.size.height);

        RecordingCanvas canvas;
        const Point corner = line.BaseSimpleText::simpleTextDraw(&canvas, bars, &m, {3, 4});
        EXPECT_DOUBLE_EQ(corner.x, c.bars.x);
        EXPECT_DOUBLE_EQ(corner.y, c.bars.y);
        ASSERT_EQ(canvas.texts.size(), 1u);
        // The box spans the full symbol width with centred alignment, so the canvas centres the
        // text and x stays at the origin even when the bars are wider.
        expectText(canvas.texts[0], line.text, c.text.x, c.text.y, 1, c.box);
        EXPECT_TRUE(canvas.rects.empty());
    }
}

TEST(SimpleTextGeometry, MeasuresWithTheTextSettingsAndCopiesTheFont)
{
    TextLine line;
    line.text = "ABC";
    line.setHumanReadableTextFontFamily("Other");
    line.setHumanReadableTextFontStyle("Bold");
    // Automatic sizing is switched off so that the requested 10 pt is what reaches the measurer.
    line.setAutoHumanReadableTextSize(false);
    line.setHumanReadableTextSize(10);
    const FixedMeasurement m;
    RecordingCanvas canvas;
    line.BaseSimpleText::simpleTextDraw(&canvas, {30, 10}, &m, {0, 0});
    // The measurer remembers its last call, which shows that the family, style and size it was
    // asked about are those of the line. The canvas font then carries the measurer's answer, 5 pt
    // at scale 2, instead of the requested 10.
    EXPECT_EQ(m.lastFamily, "Other");
    EXPECT_EQ(m.lastStyle, "Bold");
    EXPECT_EQ(m.lastUnderline, 0);
    EXPECT_EQ(m.lastSize, 10);
    ASSERT_EQ(canvas.texts.size(), 1u);
    EXPECT_EQ(canvas.texts[0].font.family, "Other");
    EXPECT_EQ(canvas.texts[0].font.style, "Bold");
    EXPECT_EQ(canvas.texts[0].font.size, 5);   // the measurer's fontSize
    EXPECT_EQ(canvas.texts[0].font.scale, 2);  // and scale
    EXPECT_DOUBLE_EQ(canvas.texts[0].position.y, 10 + 1);
}

TEST(SimpleTextGeometry, HiddenOrEmptyLineLeavesTheBarsAlone)
{
    // The two conditions are tried separately: a hidden line that has text, and a visible line
    // that has none. Either one must also drop the 1 mm distance, so the height stays 10 and not
    // 11.
    for (bool hidden : {true, false}) {
        SCOPED_TRACE(hidden ? "hidden" : "empty");
        TextLine line;
        line.text = hidden ? "ABC" : "";
        line.setShowHumanReadableText(!hidden);
        const FixedMeasurement m;
        const Size s = line.BaseSimpleText::simpleTextExpandSize({30, 10}, &m);
        EXPECT_DOUBLE_EQ(s.width, 30);
        EXPECT_DOUBLE_EQ(s.height, 10);
        RecordingCanvas canvas;
        const Point corner = line.BaseSimpleText::simpleTextDraw(&canvas, {30, 10}, &m, {3, 4});
        EXPECT_DOUBLE_EQ(corner.x, 3);
        EXPECT_DOUBLE_EQ(corner.y, 4);
        EXPECT_TRUE(canvas.texts.empty());
    }
}

TEST(SimpleTextGeometry, LightMarginMarksStandOnTheLineOrTheBars)
{
    // "<" and ">" measure 0.48 by 1.4 mm (the line 2 mm high), so each mark's box is 0.96 mm wide
    // and a mark's top is 0.6 mm below the top of the line it stands on.
    const struct {
        const char* name;
        bool shown;
        bool below;
        Size size;
        double markY;
        double box;
    } cases[] = {
        {"line below", true, true, {31.92, 13}, 4 + 11 + 2 - 1.4, 30},
        {"line above", true, false, {31.92, 13}, 4 + 0 + 2 - 1.4, 30},
        {"no line", false, true, {31.92, 10}, 4 + 10 - 1.4, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextLine line;
        line.text = std::string(25, 'X');
        line.setShowHumanReadableText(c.shown);
        line.setSimpleTextBelow(c.below);
        const FixedMeasurement m;
        const Size s = line.simpleTextExpandSize({30, 10}, &m, true);
        EXPECT_DOUBLE_EQ(s.width, c.size.width);
        EXPECT_DOUBLE_EQ(s.height, c.size.height);

        RecordingCanvas canvas;
        const Point corner = line.simpleTextDraw(&canvas, {30, 10}, &m, {3, 4}, true);
        // Marks are drawn before the line, so they keep indices 0 and 1 whether or not the line is
        // shown.
        ASSERT_EQ(canvas.texts.size(), c.shown ? 3u : 2u);
        expectText(canvas.texts[0], "<", 3, c.markY, 0, 0.96);
        // The right mark's box begins after the left box and the bars, at 3 + 0.96 + 30 = 33.96,
        // and is right-aligned so that the mark touches the symbol's outer edge.
        expectText(canvas.texts[1], ">", 3 + 0.96 + c.box, c.markY, 2, 0.96);
        EXPECT_DOUBLE_EQ(canvas.texts[0].font.size, 4);
        if (c.shown)
            expectText(canvas.texts[2], line.text, 3 + 0.96, c.below ? 4 + 11 : 4, 1, 30);
        EXPECT_DOUBLE_EQ(corner.x, 3 + 0.96);
        // Bars move down by the line height and distance, 2 + 1, just when a visible line is above
        // them.
        EXPECT_DOUBLE_EQ(corner.y, c.below || !c.shown ? 4 : 4 + 3);
    }
}

TEST(SimpleTextGeometry, WithoutLightMarginsTheLineIsPlain)
{
    // With the flag off the result has to match the plain version: no mark boxes, 10 + 1 + 2 = 13
    // mm high.
    TextLine line;
    line.text = "ABC";
    const FixedMeasurement m;
    const Size s = line.simpleTextExpandSize({30, 10}, &m, false);
    EXPECT_DOUBLE_EQ(s.width, 30);
    EXPECT_DOUBLE_EQ(s.height, 13);
    RecordingCanvas canvas;
    const Point corner = line.simpleTextDraw(&canvas, {30, 10}, &m, {3, 4}, false);
    ASSERT_EQ(canvas.texts.size(), 1u);
    EXPECT_EQ(canvas.texts[0].text, "ABC");
    EXPECT_DOUBLE_EQ(corner.x, 3);
    EXPECT_DOUBLE_EQ(corner.y, 4);
}

// Marks taller than the bars of a hidden line (or than bars and line) stay inside the symbol.
TEST(SimpleTextGeometry, TallMarksStartAtTheTopAndGrowTheSize)
{
    // Standing on 2 mm bars, a 7 mm mark would start at 4 + 2 - 7 = -1, above the symbol, so it is
    // held at the top and the height becomes 7. With the line above, the 10 mm line and 0.5 mm
    // bars already leave enough room.
    const struct {
        const char* name;
        bool shown;
        bool below;
        double barsHeight;
        double height;  // the size's height
    } cases[] = {
        // At 40 pt "<" is 7 mm high and a line of "X" 10 mm.
        {"hidden line, 2 mm bars", false, true, 2, 7},
        {"line above, no distance", true, false, 0.5, 10.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextLine line;
        line.text = c.shown ? "XX" : "";
        line.setShowHumanReadableText(c.shown);
        line.setSimpleTextBelow(c.below);
        line.setSimpleTextDistance(0);
        line.setAutoHumanReadableTextSize(false);
        line.setHumanReadableTextSize(40);
        const FixedMeasurement m;
        const Size s = line.simpleTextExpandSize({30, c.barsHeight}, &m, true);
        EXPECT_DOUBLE_EQ(s.height, c.height);
        RecordingCanvas canvas;
        line.simpleTextDraw(&canvas, {30, c.barsHeight}, &m, {3, 4}, true);
        ASSERT_GE(canvas.texts.size(), 2u);
        // The first two texts are the marks, both 7 mm high; top and bottom have to lie within the
        // reported height.
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_GE(canvas.texts[i].position.y, 4);
            EXPECT_LE(canvas.texts[i].position.y + 7, 4 + s.height + 1e-9);
        }
    }
}
