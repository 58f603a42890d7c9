/*
 * Checks where ISBN13Generator puts its text line and how the line changes the symbol's size. The
 * reference is an EAN13Generator that sameSymbol sets up with the same digits, add-on and text
 * options: the ISBN drawing must equal that layout moved down, with the line as an extra first
 * text. A fixed measurer and a recording canvas make the sizes and draw calls exact enough to
 * compare as numbers.
 */
#include "barcodes/generators/EAN13Generator.h"
#include "barcodes/generators/ISBN13Generator.h"

#include "../common/FixedMeasurement.h"
#include "../common/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <string>

using namespace BarcodesLib;
using barcodestest::FixedMeasurement;
using barcodestest::RecordingCanvas;

namespace {

// One module in mm; the widths below are module counts times this value, so the 95 modules of the
// bars come to 31.35 mm.
constexpr double w = 0.33;
constexpr double g = 24.5;
// With the fixed measurer the EAN-13 digits are fitted to 21.12 pt (10.56 at scale 2), 5.28 mm
// high; "ISBN-13: 978-1234567897" is 21 digit widths: 44.352 mm wide at 21.12 pt.
constexpr double digitsHeight = 5.28;
constexpr double lineWidthAt21 = 44.352;

// The plain EAN-13 layout of the same digits, add-on and options.
EAN13Generator sameSymbol(const ISBN13Generator& isbn)
{
    // Options not copied here stay at the EAN-13 defaults, so a test that changes another option
    // of the ISBN generator must have it copied here as well, or the two layouts can differ.
    EAN13Generator ean;
    ean.setMainText(isbn.eanMainText());
    ean.setAddonText(isbn.eanAddonText());
    ean.setShowHumanReadableText(isbn.showHumanReadableText());
    ean.setLightMarginIndicator(isbn.lightMarginIndicator());
    ean.setAutoHumanReadableTextSize(isbn.autoHumanReadableTextSize());
    ean.setHumanReadableTextSize(isbn.humanReadableTextSize());
    return ean;
}

// Everything but the first text call is the EAN-13 layout drawn `below` mm lower.
void expectSymbolBelowTheLine(const ISBN13Generator& isbn, const RecordingCanvas& canvas, const Point& p, double below)
{
    const FixedMeasurement m;
    RecordingCanvas expected;
    sameSymbol(isbn).draw(&expected, &m, {p.x, p.y + below});
    // The counts must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(canvas.rects.size(), expected.rects.size());
    for (size_t i = 0; i < canvas.rects.size(); ++i) {
        EXPECT_DOUBLE_EQ(canvas.rects[i].x, expected.rects[i].x);
        EXPECT_DOUBLE_EQ(canvas.rects[i].y, expected.rects[i].y);
        EXPECT_DOUBLE_EQ(canvas.rects[i].width, expected.rects[i].width);
        EXPECT_DOUBLE_EQ(canvas.rects[i].height, expected.rects[i].height);
    }
    // The extra text is the ISBN line. It is drawn first, which is why the comparison below pairs
    // text i + 1 with expected text i.
    ASSERT_EQ(canvas.texts.size(), expected.texts.size() + 1);
    for (size_t i = 0; i < expected.texts.size(); ++i) {
        EXPECT_EQ(canvas.texts[i + 1].text, expected.texts[i].text);
        EXPECT_DOUBLE_EQ(canvas.texts[i + 1].position.x, expected.texts[i].position.x);
        EXPECT_DOUBLE_EQ(canvas.texts[i + 1].position.y, expected.texts[i].position.y);
    }
}

} // namespace

TEST(ISBN13Geometry, TextLineAboveTheSymbol)
{
    ISBN13Generator isbn;
    const FixedMeasurement m;
    const Size s = isbn.size(&m);
    // The symbol without add-on takes 104 modules, 9 for the leading digit and 95 for the bars.
    // The other 54 hold the five-digit add-on, 47 modules wide, and the gap of 7 before it.
    EXPECT_NEAR(s.width, 158 * w, 1e-9);
    const double lineHeight = digitsHeight;  // drawn at the digits' requested size
    // The EAN-13 layout is 28.46 mm high; with the gap of 1 mm and the line of 5.28 mm the total
    // is 34.74 mm.
    EXPECT_NEAR(s.height, g + (digitsHeight + 0.33 - 1.65) + 1 + lineHeight, 1e-9);

    const Point p{2, 3};
    RecordingCanvas canvas;
    isbn.draw(&canvas, &m, p);
    ASSERT_FALSE(canvas.texts.empty());
    const auto& line = canvas.texts.front();
    EXPECT_EQ(line.text, "ISBN-13: 978-1234567897");
    EXPECT_NEAR(line.position.x, p.x + 9 * w, 1e-9);  // above the bars' left edge
    EXPECT_NEAR(line.position.y, p.y, 1e-9);
    EXPECT_EQ(line.alignment, 0);
    EXPECT_EQ(line.width, 0);
    EXPECT_EQ(line.kind, 1);
    // Only the product is compared, because the same size can be held as 10.56 at scale 2.
    EXPECT_NEAR(line.font.size * line.font.scale, 21.12, 1e-9);
    EXPECT_EQ(line.font.family, "Barcode_OCRB");
    expectSymbolBelowTheLine(isbn, canvas, p, 1 + lineHeight);
    // A fatal failure inside the helper does not end this test, so the count is checked again
    // before the texts are indexed.
    ASSERT_EQ(canvas.texts.size(), 5u);
    EXPECT_EQ(canvas.texts[1].text, "9");
    EXPECT_EQ(canvas.texts[2].text, "781234");
    EXPECT_EQ(canvas.texts[3].text, "567897");
    EXPECT_EQ(canvas.texts[4].text, "51000");
}

// The line is 21 digit widths of 0.1 mm per point. At 21.12 pt that is 44.352 mm, too wide for the
// 31.35 mm of the bars, so automatic sizing shrinks it to fit. A set size is kept: 20 pt gives 42
// mm, and the symbol grows to 9 * 0.33 + 42 = 44.97 mm, while 12 pt gives 25.2 mm and leaves the
// 34.32 mm of the 104 modules unchanged. A mark needs 9 more modules on the right.
TEST(ISBN13Geometry, LineFitsIntoTheContentWidthOrWidensTheSymbol)
{
    const struct {
        const char* name;
        bool autoSize;
        double size;
        bool text;
        bool mark;
        double symbolModules;  // the EAN-13 layout without the line
        double lineWidth;
        double width;
    } cases[] = {
        // Without the add-on the line at the digits' size is wider than the 95 modules: fitted.
        {"fitted", true, 8, true, false, 104, 95 * w, 104 * w},
        {"fitted beside a mark", true, 8, true, true, 113, 95 * w, 113 * w},
        {"fitted without digits", true, 8, false, false, 95, 95 * w, 95 * w},
        // At a set size the line keeps its size and the symbol grows to hold it.
        {"set size, wider", false, 20, true, false, 104, 42, 9 * w + 42},
        {"set size, wider, with mark", false, 20, true, true, 113, 42, 18 * w + 42},
        {"set size, narrower", false, 12, true, false, 104, 25.2, 104 * w},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ISBN13Generator isbn;
        // The table's widths hold without an add-on, which price type 0 leaves out.
        isbn.setPriceType(0);
        isbn.setAutoHumanReadableTextSize(c.autoSize);
        isbn.setHumanReadableTextSize(c.size);
        isbn.setShowHumanReadableText(c.text);
        isbn.setLightMarginIndicator(c.mark);
        const FixedMeasurement m;
        EXPECT_NEAR(sameSymbol(isbn).size(&m).width, c.symbolModules * w, 1e-9);
        const FontProperties line = isbn.isbnFontProperties(&m);
        EXPECT_NEAR(line.width, c.lineWidth, 1e-9);
        const Size s = isbn.size(&m);
        EXPECT_NEAR(s.width, c.width, 1e-9);
        EXPECT_NEAR(s.height, sameSymbol(isbn).size(&m).height + 1 + line.height, 1e-9);

        RecordingCanvas canvas;
        isbn.draw(&canvas, &m, {0, 0});
        ASSERT_FALSE(canvas.texts.empty());
        // With the digits hidden no room is kept for the leading one, so bars and line both start
        // at the left edge.
        const double x = c.text ? 9 * w : 0;
        EXPECT_NEAR(canvas.texts.front().position.x, x, 1e-9);
        EXPECT_LE(x + line.width, s.width + 1e-9);  // the line ends inside the symbol's width
        expectSymbolBelowTheLine(isbn, canvas, {0, 0}, 1 + line.height);
    }
    // The defaults' line, 44.352 mm, fits beside the add-on at the digits' size.
    ISBN13Generator isbn;
    // Beside the add-on the line has 158 - 9 = 149 modules, or 49.17 mm, so its 44.352 mm need no
    // shrinking.
    const FixedMeasurement m;
    EXPECT_NEAR(isbn.isbnFontProperties(&m).width, lineWidthAt21, 1e-9);
}

// Text type 0 draws no ISBN line, so nothing is moved down and the texts pair up index by index,
// with the digits shown and with them hidden.
TEST(ISBN13Geometry, TextTypeZeroIsThePlainEAN13Layout)
{
    for (bool text : {true, false}) {
        SCOPED_TRACE(text);
        ISBN13Generator isbn;
        isbn.setTextType(0);
        isbn.setShowHumanReadableText(text);
        const FixedMeasurement m;
        // The copy must follow the setters, since it takes the values the ISBN generator has at
        // this moment.
        const EAN13Generator ean = sameSymbol(isbn);
        EXPECT_DOUBLE_EQ(isbn.size(&m).width, ean.size(&m).width);
        EXPECT_DOUBLE_EQ(isbn.size(&m).height, ean.size(&m).height);
        RecordingCanvas drawn;
        isbn.draw(&drawn, &m, {1, 2});
        RecordingCanvas expected;
        ean.draw(&expected, &m, {1, 2});
        ASSERT_EQ(drawn.rects.size(), expected.rects.size());
        ASSERT_EQ(drawn.texts.size(), expected.texts.size());
        for (size_t i = 0; i < drawn.rects.size(); ++i)
            EXPECT_DOUBLE_EQ(drawn.rects[i].y, expected.rects[i].y);
        for (size_t i = 0; i < drawn.texts.size(); ++i)
            EXPECT_EQ(drawn.texts[i].text, expected.texts[i].text);
    }
}
