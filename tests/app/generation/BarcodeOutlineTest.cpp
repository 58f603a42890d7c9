/*
 * Checks how a barcode element and one row of cell values become an ElementSnapshot: which
 * generator is asked for, which options it receives, and what geometry and problems come back. The
 * first tests pass fake generators through a callback and compare a log of setter calls. The
 * middle ones drive Canvas and TextMeasurement directly, for text placement, font fitting and
 * repeated requests. The later ones use real generators, decode the rendered image with ZXing,
 * compare two threads, and check the bars kept as module rectangles. Barcode library calls work in
 * millimetres, while snapshot paths are in points.
 */
#include "app/generation/BarcodeSnapshot.h"

#include "Decoders.h"
#include "OutlineTestSupport.h"
#include "app/generation/ElementFont.h"
#include "app/model/BarcodeElement.h"
#include "app/runtime/AppController.h"
#include "barcodes/GeneratorsFactory.h"
#include "barcodes/IAddonText.h"
#include "barcodes/IBarHeight.h"
#include "barcodes/IGenerator.h"
#include "barcodes/IGenerator2D.h"
#include "barcodes/IHumanReadableText.h"
#include "barcodes/IMainText.h"
#include "toolbox/error/Error.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using app::editor::Canvas;
using app::editor::ElementSnapshot;
using app::editor::PageElementsSnapshot;
using app::editor::TextMeasurement;
using app::model::BarcodeElement;
using BarcodesLib::FontProperties;

namespace {

// Points per millimetre: 25.4 mm times kPt gives 72 pt. Expected positions below are written in
// millimetres and multiplied by this.
constexpr double kPt = 72.0 / 25.4;

// Records every option the step sets; Validate() answers `result`; draw() fills a 1 x 2 mm bar.
class FakeGenerator : public BarcodesLib::IGenerator, public BarcodesLib::IMainText
{
public:
    int Validate() const override { return result; }
    BarcodesLib::Size size(const BarcodesLib::ITextMeasurement*) const override { return {1, 2}; }
    void draw(BarcodesLib::ICanvas* canvas, const BarcodesLib::ITextMeasurement*,
              const BarcodesLib::Point& position) const override
    {
        // The bar starts at the position handed in, so a snapshot drawn from the origin must have
        // the content rectangle (0, 0, kPt, 2 * kPt) in points.
        canvas->drawRect(1, position.x, position.y, 1, 2, 0);
    }
    std::string mainText() const override { return main; }
    // The assignment inside the expression stores the text and yields it for the log entry, so
    // "main=1" both updates main and records the call.
    void setMainText(const std::string& text) override { log.push_back("main=" + (main = text)); }
    std::string fixedMainText() const override { return main; }

    // Validation code handed back by Validate(); 0 means valid, and a test sets it before the step
    // runs.
    int result = 0;
    std::string main;
    // Setter calls in the order they arrive. It is never cleared, so a generator used for two runs
    // would hold both sets; the tests make a new one for each run.
    mutable std::vector<std::string> log;
};

// Stands for a generator with add-on text, readable text and a bar height. Offering these
// interfaces is what makes the step send the extra options, which the tests see as additional log
// entries after "main=".
class FakeLinear : public FakeGenerator,
                   public BarcodesLib::IAddonText,
                   public BarcodesLib::IHumanReadableText,
                   public BarcodesLib::IBarHeight
{
public:
    std::string addonText() const override { return {}; }
    void setAddonText(const std::string& text) override { log.push_back("addon=" + text); }
    std::string fixedAddonText() const override { return {}; }
    bool showHumanReadableText() const override { return true; }
    void setShowHumanReadableText(bool on) override { log.push_back(on ? "hrt=1" : "hrt=0"); }
    bool autoHumanReadableTextSize() const override { return true; }
    // The text size and font setters are silent, so calls to them would not show up in the
    // expected logs.
    void setAutoHumanReadableTextSize(bool) override {}
    double humanReadableTextSize() const override { return 4; }
    void setHumanReadableTextSize(double) override {}
    std::string humanReadableTextFontFamily() const override { return {}; }
    void setHumanReadableTextFontFamily(const std::string&) override {}
    std::string humanReadableTextFontStyle() const override { return {}; }
    void setHumanReadableTextFontStyle(const std::string&) override {}
    bool autoBarHeight() const override { return true; }
    void setAutoBarHeight(bool on) override { log.push_back(on ? "autoHeight=1" : "autoHeight=0"); }
    double barHeight() const override { return 0; }
    // std::to_string prints six decimals, which is why a height of 10 mm is expected as
    // "height=10.000000".
    void setBarHeight(double height) override { log.push_back("height=" + std::to_string(height)); }
};

// Stands for a matrix symbol: it offers a symbol width but no add-on, readable text or bar height,
// so an overridden height can reach it only through setSymbolWidth().
class Fake2D : public FakeGenerator, public BarcodesLib::IGenerator2D
{
public:
    void setSymbolWidth(double width) override { log.push_back("width=" + std::to_string(width)); }
    double symbolWidth() const override { return 0; }
    bool automaticSetup() const override { return true; }
    void setAutomaticSetup(bool) override {}
};

class BarcodeOutline : public ::testing::Test
{
protected:
    // Runs the step with `generator` and returns the generator's log; `ids` gets the asked id.
    std::vector<std::string> run(BarcodeElement& element, const std::shared_ptr<FakeGenerator>& generator,
                                 const app::editor::RowValues& values, ElementSnapshot* out = nullptr)
    {
        // The step fills a local record that is copied to `out` afterwards, so the caller's record
        // is replaced as a whole and stays untouched if the step throws.
        ElementSnapshot record;
        app::editor::fillBarcodeSnapshot(record, element, values, [&](const std::string& id) {
            ids.push_back(id);
            return generator;
        });
        if (out)
            *out = record;
        return generator->log;
    }

    outlinetest::ElementFixture fixture;
    // Grows with every run in a test, so the latest request is ids.back().
    std::vector<std::string> ids;
};

using Log = std::vector<std::string>;

} // namespace

// The table is indexed by the numeric symbology value, 0 to 8, so reordering those values breaks
// this test. Numbers on either side of the range, such as 9 or -1, must fall back to "qr-code".
TEST_F(BarcodeOutline, SymbologiesSelectTheirGenerators)
{
    const char* expected[] = {"codabar", "code-128", "code-39", "code-93", "datamatrix",
                              "itf-14",  "pdf-417",  "qr-code", "ean-13"};
    for (int symbology = 0; symbology < 9; ++symbology) {
        auto element = fixture.barcode(symbology);
        run(*element, std::make_shared<FakeGenerator>(), outlinetest::row("1"));
        EXPECT_EQ(ids.back(), expected[symbology]);
    }
    for (const int outside : {9, 200, -1})
        EXPECT_EQ(app::editor::barcodeGeneratorId(outside), "qr-code");
}

// The split depends on both the data and the generator. "a;b;c" gives main "a" and add-on "b;c"
// when the generator takes add-ons, and stays whole as "a;b;c" when it does not, so no data is
// lost.
TEST_F(BarcodeOutline, AddOnSplitsAtTheFirstSemicolon)
{
    auto element = fixture.barcode(BarcodeElement::EAN13);
    const struct
    {
        // Cell text, followed by the log expected from a generator with add-on support and from
        // one without.
        QString data;
        Log withAddOn;
        Log withoutAddOn;
    } cases[] = {
        {"4006381333931;54321", {"main=4006381333931", "addon=54321"}, {"main=4006381333931;54321"}},
        {"a;b;c", {"main=a", "addon=b;c"}, {"main=a;b;c"}},
        {"abc", {"main=abc", "addon="}, {"main=abc"}},
        {";x", {"main=", "addon=x"}, {"main=;x"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.data.toStdString());
        Log log = run(*element, std::make_shared<FakeLinear>(), outlinetest::row(test.data));
        // Only the first two entries are compared, because FakeLinear can log height or readable
        // text options after them. Main text must come first and the add-on second, even when
        // there is no semicolon and the add-on is empty.
        EXPECT_EQ(Log(log.begin(), log.begin() + 2), test.withAddOn);
        EXPECT_EQ(run(*element, std::make_shared<FakeGenerator>(), outlinetest::row(test.data)), test.withoutAddOn);
    }
    // A missing column encodes the empty string.
    EXPECT_EQ(run(*element, std::make_shared<FakeGenerator>(), {{QStringLiteral("B"), QStringLiteral("1")}}),
              Log{"main="});
}

// Readable text is switched off for eight of the nine symbologies. For EAN-13 the step must leave
// the setting alone rather than switch it on, hence the second check that "hrt=1" never appears.
TEST_F(BarcodeOutline, HumanReadableTextOffExceptForEan13)
{
    for (int symbology = 0; symbology < 9; ++symbology) {
        SCOPED_TRACE(symbology);
        auto element = fixture.barcode(symbology);
        const Log log = run(*element, std::make_shared<FakeLinear>(), outlinetest::row("1"));
        const bool switchedOff = std::find(log.begin(), log.end(), "hrt=0") != log.end();
        EXPECT_EQ(switchedOff, symbology != BarcodeElement::EAN13);
        EXPECT_EQ(std::find(log.begin(), log.end(), "hrt=1"), log.end());
    }
}

// One height property serves two kinds of generator. With the override off neither receives a
// size; with it on, 1 cm arrives as 10 mm, as the bar height of a linear symbol or the width of a
// 2D one.
TEST_F(BarcodeOutline, OverriddenHeightIsBarHeightOrSymbolWidth)
{
    auto element = fixture.barcode(BarcodeElement::Code128);
    element->setSymbolHeight(toolbox::paper::universal_t(1, toolbox::physical::units::centimeters));
    element->setOverrideSymbolHeight(false);
    EXPECT_EQ(run(*element, std::make_shared<FakeLinear>(), outlinetest::row("1")),
              (Log{"main=1", "addon=", "hrt=0"}));
    EXPECT_EQ(run(*element, std::make_shared<Fake2D>(), outlinetest::row("1")), (Log{"main=1"}));

    element->setOverrideSymbolHeight(true);
    // Order matters here: automatic height is turned off before the explicit height is set.
    EXPECT_EQ(run(*element, std::make_shared<FakeLinear>(), outlinetest::row("1")),
              (Log{"main=1", "addon=", "hrt=0", "autoHeight=0", "height=10.000000"}));
    EXPECT_EQ(run(*element, std::make_shared<Fake2D>(), outlinetest::row("1")), (Log{"main=1", "width=10.000000"}));
}

// Validation codes 1 to 14 map to one message each, and code 0 to none. A failed validation is
// reported but does not stop drawing, so the content rectangle is the same for all codes.
TEST_F(BarcodeOutline, InvalidDataGivesOneProblemAndStillDraws)
{
    // Message for code n sits at index n - 1, as 0 has no message; code 4, for instance, reads
    // "Incorrect symbols".
    const char* texts[] = {"Not enough data",   "Invalid check digit", "Too much data",       "Incorrect symbols",
                           "Price is invalid",  "Price is too high",   "Invalid check",       "Invalid options",
                           "Invalid encoding",  "Invalid data format", "Unsupported App ID",  "Invalid App ID",
                           "Unbalanced brackets", "Invalid pattern"};
    auto element = fixture.barcode(BarcodeElement::Code128);
    for (int result = 0; result <= 14; ++result) {
        SCOPED_TRACE(result);
        auto generator = std::make_shared<FakeLinear>();
        generator->result = result;
        ElementSnapshot record;
        // The generator receives "12" and "34" separately, yet the problem text must quote the
        // cell as entered, "12;34".
        run(*element, generator, outlinetest::row("12;34"), &record);
        EXPECT_EQ(record.kind, ElementSnapshot::Barcode);
        if (result == 0)
            EXPECT_TRUE(record.problems.isEmpty());
        else
            EXPECT_EQ(record.problems, QStringList{QStringLiteral("Incorrect data '12;34' for barcode 'code-128': ")
                                                   + QLatin1String(texts[result - 1])});
        // Drawn in any case, in points, from the origin.
        EXPECT_EQ(record.content, QRectF(0, 0, kPt, 2 * kPt));
        EXPECT_EQ(record.outline.fillRule(), Qt::OddEvenFill);
    }
}

// A callback that returns null must end in a toolbox exception, not in a null dereference or an
// empty snapshot.
TEST_F(BarcodeOutline, UnknownGeneratorThrows)
{
    auto element = fixture.barcode(BarcodeElement::Code128);
    ElementSnapshot record;
    EXPECT_THROW(app::editor::fillBarcodeSnapshot(record, *element, outlinetest::row("1"),
                                                  [](const std::string&) { return nullptr; }),
                 toolbox::error::exception);
}

// A 25.4 mm square must become exactly 72 by 72 pt. The 0.3 in the last argument must not widen or
// shift the outline.
TEST_F(BarcodeOutline, CanvasRectanglesInPoints)
{
    QPainterPath path;
    Canvas canvas(&path);
    canvas.drawRect(1, 0, 0, 25.4, 25.4, 0.3);
    QPainterPath square;
    square.addRect(0, 0, 72, 72);
    EXPECT_TRUE(outlinetest::samePath(path, square, 1e-9));
}

TEST_F(BarcodeOutline, CanvasTextAlignsInItsBox)
{
    const BarcodesLib::Point position{10, 5};
    const double box = 50;
    const double boxLeft = 10 * kPt;
    const double boxRight = 60 * kPt;
    // Draws the same digits with the given alignment and scale and returns the ink's bounds in
    // points. A new path each time keeps one draw from widening the bounds of the next.
    auto draw = [&](int alignment, double scale) {
        QPainterPath path;
        Canvas canvas(&path);
        BarcodesLib::CanvasFont font;
        font.family = "DejaVu Sans";
        font.style = "Book";
        font.size = 12;
        font.scale = scale;
        canvas.drawText("1234567", position, font, 1, alignment, box);
        return path.boundingRect();
    };
    for (const double scale : {1.0, 0.5}) {
        SCOPED_TRACE(scale);
        const QRectF left = draw(0, scale);
        const QRectF centre = draw(1, scale);
        const QRectF right = draw(2, scale);
        // The ink's top-left is the position; the metrics' ink box and the outline agree closely.
        EXPECT_NEAR(left.left(), boxLeft, 1e-9);
        EXPECT_NEAR(left.top(), 5 * kPt, 1e-9);
        // Placement uses the measured ink width, so a difference e between it and the outline
        // shifts centred text by e / 2 but the right edge by e. That is why the tolerance here is
        // half of the one for right alignment.
        EXPECT_NEAR(centre.center().x(), (boxLeft + boxRight) / 2, 0.3);
        EXPECT_NEAR(right.right(), boxRight, 0.6);
        EXPECT_NEAR(centre.width(), left.width(), 1e-9);
        EXPECT_EQ(draw(7, scale), left);  // any other value: left
    }
    // The scale applies to the finished outline, so half the scale is half the width without a
    // second layout at another font size.
    EXPECT_NEAR(draw(0, 0.5).width(), draw(0, 1).width() / 2, 1e-9);
}

// Lines are laid out once per thread and placed anew: a line drawn again, elsewhere, is the
// first one moved, glyphs and all, short or long.
TEST_F(BarcodeOutline, CanvasTextDrawnAgainIsTheSameLineMoved)
{
    for (const std::string text : {"0123456", "A LINE OF TWENTY-FOUR CH"}) {
        SCOPED_TRACE(text);
        // Returns a whole record, so that both the outline and the glyph shapes registered beside
        // it can be compared between draws.
        auto draw = [&](double x, int alignment) {
            ElementSnapshot record;
            Canvas canvas(&record.outline, nullptr, &record);
            BarcodesLib::CanvasFont font;
            font.family = "DejaVu Sans";
            font.style = "Book";
            font.size = 9;
            font.scale = 0.75;
            canvas.drawText(text, {x, 3}, font, 1, alignment, 60);
            return record;
        };
        const ElementSnapshot first = draw(10, 0);
        const ElementSnapshot again = draw(10, 0);
        const ElementSnapshot moved = draw(30, 0);
        // The tolerance is 0: repeating a draw at the same place must give identical coordinates.
        // The moved line is allowed 1e-9 for rounding in the translation.
        EXPECT_TRUE(outlinetest::samePath(again.outline, first.outline, 0));
        EXPECT_TRUE(outlinetest::samePath(moved.outline, first.outline.translated(20 * kPt, 0), 1e-9));
        // Stops here if no shapes were recorded, since the loop below would otherwise pass without
        // checking anything. The size check after it keeps the indexing in range.
        ASSERT_FALSE(first.shapes.empty());
        ASSERT_EQ(moved.shapes.size(), first.shapes.size());
        for (std::size_t i = 0; i < first.shapes.size(); ++i) {
            EXPECT_EQ(moved.shapes[i].key, first.shapes[i].key);
            // Shape positions are kept in font units before the 0.75 scale, so the shift has to be
            // divided by it: 20 mm is about 56.69 pt, or 75.59 pt unscaled, times unitsPerPoint.
            EXPECT_NEAR(moved.shapes[i].x - first.shapes[i].x,
                        20 * kPt * app::editor::ElementFont::unitsPerPoint / 0.75, 1e-6);
            EXPECT_EQ(moved.shapes[i].y, first.shapes[i].y);
        }
        EXPECT_EQ(first.shapeRanges, again.shapeRanges);
    }
}

// The font may be laid out at another size than the one asked for. fontSize reports that actual
// size and scale makes up the difference, so their product is the requested 10 and both are needed
// to use the result.
TEST_F(BarcodeOutline, MeasuringGivesInkInMillimetres)
{
    const TextMeasurement measurement;
    const FontProperties props = measurement.measureText("1234", "DejaVu Sans", "Book", 0, 10);
    const auto& font = app::editor::elementFont("DejaVu Sans", "Book", false, 10);
    EXPECT_DOUBLE_EQ(props.fontSize, font.actual());
    EXPECT_DOUBLE_EQ(props.fontSize * props.scale, 10);
    // This ink is taken at the actual size and in points; multiplying by scale and dividing by kPt
    // turns it into the reported millimetres.
    const QRectF ink = font.tightBoundingRect(QStringLiteral("1234"), app::editor::ElementFont::Actual);
    EXPECT_NEAR(props.width, props.scale * ink.width() / kPt, 1e-12);
    EXPECT_NEAR(props.height, props.scale * ink.height() / kPt, 1e-12);
}

TEST_F(BarcodeOutline, FittingBisectsFromTheMiddleOntoTheTarget)
{
    const TextMeasurement measurement;
    // Ink width in millimetres at a requested size, worked out from the font itself as an
    // independent check on fitText().
    auto inkAt = [](double size) {
        return app::editor::elementFont("DejaVu Sans", "Book", false, float(size))
                   .tightBoundingRect(QStringLiteral("0123"), app::editor::ElementFont::Requested)
                   .width()
               / kPt;
    };
    // The first probe is (1 + 200) / 2; a target it just reaches is met there and nowhere below.
    const FontProperties first = measurement.fitText("0123", "DejaVu Sans", "Book", 0, inkAt(100.5));
    EXPECT_EQ(first.fontSize, 100.5);
    EXPECT_DOUBLE_EQ(first.scale, 1);

    // The chosen size has ink at least as wide as the target, and scale then shrinks it to fit. If
    // the ink were 17.6 mm for a target of 17.5, scale would be about 0.9943. Within reach, scale
    // therefore never exceeds 1.
    for (const double target : {3.0, 17.5, 40.0, 120.0}) {
        SCOPED_TRACE(target);
        const FontProperties fit = measurement.fitText("0123", "DejaVu Sans", "Book", 0, target);
        EXPECT_NEAR(fit.width, target, 1e-6);
        EXPECT_NEAR(inkAt(fit.fontSize) * fit.scale, target, 1e-6);
        EXPECT_LE(fit.scale, 1);
        EXPECT_GE(inkAt(fit.fontSize), target);
    }
}

// A fit is kept for its arguments: asked again in any order, each answer is the first one, and
// no argument is left out of what tells the answers apart.
TEST_F(BarcodeOutline, FitsAreKeptPerArgumentSet)
{
    const TextMeasurement measurement;
    // Each later entry differs from the first in a single argument: width, text, family, then
    // style. An answer looked up without that argument would wrongly repeat the first one.
    const struct
    {
        const char* text;
        const char* family;
        const char* style;
        double width;
    } asks[] = {{"0123", "DejaVu Sans", "Book", 10},  {"0123", "DejaVu Sans", "Book", 20},
                {"01234", "DejaVu Sans", "Book", 10}, {"0123", "DejaVu Serif", "Book", 10},
                {"0123", "DejaVu Sans", "Bold", 10}};
    std::vector<FontProperties> first;
    for (const auto& a : asks)
        first.push_back(measurement.fitText(a.text, a.family, a.style, 0, a.width));
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Size and height are folded into one number so that two fits count as different when
        // either value sets them apart. If any pair were equal, the repeat checks below could not
        // expose a mixed-up answer.
        for (std::size_t j = i + 1; j < first.size(); ++j)
            EXPECT_NE(first[i].fontSize * 1000 + first[i].height, first[j].fontSize * 1000 + first[j].height)
                << i << " " << j;
    }
    for (int round = 0; round < 2; ++round) {
        for (std::size_t n = 0; n < first.size(); ++n) {
            // Asks in reverse, indices 4 down to 0, and then once more, so answers have to survive
            // other requests in between. Comparison is exact, as a repeated answer must not drift.
            const std::size_t i = first.size() - 1 - n;
            const FontProperties again = measurement.fitText(asks[i].text, asks[i].family, asks[i].style, 0, asks[i].width);
            EXPECT_EQ(again.fontSize, first[i].fontSize);
            EXPECT_EQ(again.height, first[i].height);
            EXPECT_EQ(again.scale, first[i].scale);
        }
    }
}

// Sizes stop at 200. A target beyond the ink at that size is still met by scaling up, here by 10,
// the one situation in this test where scale rises above 1. Input that cannot be fitted gives a
// fixed empty result instead.
TEST_F(BarcodeOutline, FittingOutOfReachAndDegenerateInputsStayFinite)
{
    const TextMeasurement measurement;
    const double at200 = app::editor::elementFont("DejaVu Sans", "Book", false, 200)
                             .tightBoundingRect(QStringLiteral("0123"), app::editor::ElementFont::Requested)
                             .width()
                         / kPt;
    const FontProperties far = measurement.fitText("0123", "DejaVu Sans", "Book", 0, 10 * at200);
    EXPECT_EQ(far.fontSize, 200);
    EXPECT_NEAR(far.scale, 10, 1e-9);
    EXPECT_NEAR(far.width, 10 * at200, 1e-6);

    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    const struct
    {
        const char* name;
        FontProperties result;
    } cases[] = {
        {"empty fit", measurement.fitText("", "DejaVu Sans", "Book", 0, 10)},
        {"empty measure", measurement.measureText("", "DejaVu Sans", "Book", 0, 10)},
        {"no ink at any size", measurement.fitText("\xe2\x80\x8b", "DejaVu Sans", "Book", 0, 10)},
        {"zero target", measurement.fitText("12", "DejaVu Sans", "Book", 0, 0)},
        {"negative target", measurement.fitText("12", "DejaVu Sans", "Book", 0, -5)},
        {"NaN target", measurement.fitText("12", "DejaVu Sans", "Book", 0, nan)},
        {"infinite target", measurement.fitText("12", "DejaVu Sans", "Book", 0, inf)},
        {"zero size", measurement.measureText("12", "DejaVu Sans", "Book", 0, 0)},
        {"NaN size", measurement.measureText("12", "DejaVu Sans", "Book", 0, nan)},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The empty result is zero width, height and size with scale 1. NaN equals nothing, so
        // these checks would also catch a NaN that slipped through from the input or from dividing
        // by zero ink.
        EXPECT_EQ(test.result.width, 0);
        EXPECT_EQ(test.result.height, 0);
        EXPECT_EQ(test.result.fontSize, 0);
        EXPECT_EQ(test.result.scale, 1);
    }
}

// Full round trip: the cell is encoded, rendered to an image and decoded again. No generator is
// passed in, so the real ones are used.
TEST_F(BarcodeOutline, RealSymbolsReadBackAsTheirCells)
{
    // The literal is split before "e" because a hex escape takes in all hex digits that follow,
    // and "\x9fe" would be read as one escape. The multi-byte UTF-8 characters check that text
    // encoding survives the QR code.
    const std::string unicode = "Gr\xc3\xbc\xc3\x9f" "e \xe6\x9d\xb1\xe4\xba\xac";
    // The decoded text equals the cell except for EAN-13, where the semicolon only separates the
    // add-on and the decoder returns the two parts joined by a space.
    const struct
    {
        int symbology;
        std::string cell;
        const char* format;
        std::string expected;
        double pixelsPerPoint;
        barcodestest::ZXingHints hints;
    } cases[] = {
        {BarcodeElement::Codabar, "1234567890", "Codabar", "1234567890", 12, {}},
        {BarcodeElement::Code128, "Stubcraft-128", "Code128", "Stubcraft-128", 12, {}},
        {BarcodeElement::Code39, "CODE39", "Code39", "CODE39", 12, {}},
        {BarcodeElement::Code93, "CODE93", "Code93", "CODE93", 12, {}},
        {BarcodeElement::DataMatrix, "Data Matrix 42", "DataMatrix", "Data Matrix 42", 8, {}},
        {BarcodeElement::ITF14, "15400141288763", "ITF", "15400141288763", 4, {}},
        {BarcodeElement::PDF417, "PDF417 cell", "PDF417", "PDF417 cell", 8, {}},
        {BarcodeElement::QRCode, unicode, "QRCode", unicode, 8, {}},
        {BarcodeElement::EAN13, "4006381333931;54321", "EAN13", "4006381333931 54321", 10, {true, false}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.cell);
        auto element = fixture.barcode(test.symbology);
        ElementSnapshot record;
        PageElementsSnapshot::setupBarcodeSnapshot(record, *element, outlinetest::row(QString::fromStdString(test.cell)));
        EXPECT_TRUE(record.problems.isEmpty()) << record.problems.join(QLatin1Char('|')).toStdString();
        // The stored content rectangle must match the bounds of the complete path, bars and glyphs
        // together, and must not begin left of or above the origin beyond rounding.
        EXPECT_EQ(record.content, record.path().boundingRect());
        EXPECT_GE(record.content.left(), -1e-9);
        EXPECT_GE(record.content.top(), -1e-9);
        const QImage image = outlinetest::render(record.path(), test.pixelsPerPoint, 20);
        EXPECT_EQ(barcodestest::decodeWithZXing(image, test.format, test.hints), std::optional<std::string>(test.expected));
    }
}

// Digits and bars are told apart by curves. With readable text on, EAN-13 has glyphs in its
// outline; Code 128 has it off, so its outline stays empty and the symbol consists of modules
// alone.
TEST_F(BarcodeOutline, Ean13ShowsItsDigits)
{
    auto element = fixture.barcode(BarcodeElement::EAN13);
    ElementSnapshot withText;
    PageElementsSnapshot::setupBarcodeSnapshot(withText, *element, outlinetest::row("4006381333931"));
    auto code128 = fixture.barcode(BarcodeElement::Code128);
    ElementSnapshot plain;
    PageElementsSnapshot::setupBarcodeSnapshot(plain, *code128, outlinetest::row("4006381333931"));
    // The digits are glyph outlines with curves; bars are module rectangles only.
    auto curves = [](const QPainterPath& path) {
        int count = 0;
        // QPainterPath stores a cubic as one CurveToElement and two data elements, so counting
        // this type counts each curve once.
        for (int i = 0; i < path.elementCount(); ++i)
            count += path.elementAt(i).type == QPainterPath::CurveToElement;
        return count;
    };
    EXPECT_GT(curves(withText.outline), 13);
    // The font returned must carry the requested family name; a substitute family would fail here.
    EXPECT_EQ(app::editor::elementFont("Barcode_OCRB", "Regular", false, 8).family(), QStringLiteral("Barcode_OCRB"));
    EXPECT_EQ(curves(plain.path()), 0);
    EXPECT_TRUE(plain.outline.isEmpty());
    EXPECT_FALSE(plain.modules.isEmpty());
}

// The expected paths are made on one thread first, then two threads rebuild them at the same time,
// 20 rounds of three symbols each. A tolerance of 0 means any difference in coordinates counts.
TEST_F(BarcodeOutline, SameOutlinesOnTwoThreadsAtOnce)
{
    // Fetched before the worker starts, so the first request for the factory cannot come from both
    // threads at once.
    AppController::instance().barcodeFactory();
    const std::vector<std::pair<int, QString>> cases{{BarcodeElement::EAN13, "4006381333931;12"},
                                                     {BarcodeElement::QRCode, "thread test"},
                                                     {BarcodeElement::Code128, "abc-123"}};
    // Both threads use the same elements, so building a snapshot must not change them. Each call
    // has its own record.
    std::vector<std::shared_ptr<BarcodeElement>> elements;
    std::vector<QPainterPath> expected;
    for (const auto& [symbology, value] : cases) {
        elements.push_back(fixture.barcode(symbology));
        ElementSnapshot record;
        PageElementsSnapshot::setupBarcodeSnapshot(record, *elements.back(), outlinetest::row(value));
        expected.push_back(record.path());
    }
    // Atomic because both threads may increment it.
    std::atomic<int> mismatches{0};
    auto work = [&] {
        for (int round = 0; round < 20; ++round) {
            for (std::size_t i = 0; i < cases.size(); ++i) {
                ElementSnapshot record;
                PageElementsSnapshot::setupBarcodeSnapshot(record, *elements[i], outlinetest::row(cases[i].second));
                if (!outlinetest::samePath(record.path(), expected[i], 0))
                    ++mismatches;
            }
        }
    };
    std::thread worker(work);
    work();
    // Joining comes before the result is read, and before the locals that the worker captured by
    // reference go out of scope.
    worker.join();
    EXPECT_EQ(mismatches.load(), 0);
}

// The bars leave the step as rectangles in module units with one scale to points: whole modules
// for symbols on a module grid, and the same shape the library drew in millimetres.
TEST_F(BarcodeOutline, BarsAreModuleRectanglesWithOneScale)
{
    const struct
    {
        int symbology;
        QString cell;
        // A width of 0.254 mm gives a scale of 0.72 points per module. Rows with 0 skip the fixed
        // check further down.
        double millimetresPerModule;  // 0: the symbol width over the module count
        bool wholeModules;            // every x and width a whole number of modules
    } cases[] = {
        {BarcodeElement::Code128, QStringLiteral("TCK-0001-AB"), 0.254, true},
        {BarcodeElement::QRCode, QStringLiteral("https://example.org/t/1"), 0, true},
        {BarcodeElement::DataMatrix, QStringLiteral("DM 42"), 0, true},
        {BarcodeElement::EAN13, QStringLiteral("4006381333931;12"), 0.33, true},
        {BarcodeElement::ITF14, QStringLiteral("15400141288763"), 0, false},
        {BarcodeElement::Codabar, QStringLiteral("1234567890"), 0, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.cell.toStdString());
        auto element = fixture.barcode(test.symbology);
        ElementSnapshot record;
        std::shared_ptr<BarcodesLib::IGenerator> generator;
        app::editor::fillBarcodeSnapshot(record, *element, outlinetest::row(test.cell), [&](const std::string& id) {
            // Keeps hold of the generator the step has configured, so it can draw again below with
            // the same text and options.
            return generator = AppController::instance().barcodeFactory()->create(id);
        });
        ASSERT_FALSE(record.modules.isEmpty());
        if (test.millimetresPerModule > 0) {
            EXPECT_NEAR(record.modules.pointsPerModule, test.millimetresPerModule * kPt, 1e-12);
        }
        if (test.wholeModules) {
            for (const auto& r : record.modules.rects) {
                EXPECT_EQ(r.x, std::round(r.x));
                EXPECT_EQ(r.width, std::round(r.width));
            }
        }

        // The same generator drawn straight into points gives the same filled shape.
        QPainterPath direct;
        Canvas canvas(&direct);
        const TextMeasurement measurement;
        generator->draw(&canvas, &measurement, {0, 0});
        // Uses the same fill rule as the snapshot; with another rule, overlapping rectangles would
        // fill differently and the images could not be compared.
        direct.setFillRule(Qt::OddEvenFill);
        EXPECT_EQ(record.content, direct.boundingRect());
        const QImage expected = outlinetest::render(direct, 4, 4);
        EXPECT_EQ(outlinetest::render(record.path(), 4, 4), expected);
        // EAN-13 keeps bars and digits apart, so the element order of its path need not follow the
        // order in which the library drew them. The image comparison above still covers it.
        if (test.symbology != BarcodeElement::EAN13) {
            EXPECT_TRUE(outlinetest::samePath(record.path(), direct, 1e-9));
        }
    }
}

TEST(ModuleRects, MillimetresBecomeModulesOfTheNarrowestBar)
{
    app::editor::ModuleRects modules;
    // The last two rectangles have zero width and negative height and must be dropped. Of the
    // rest, 0.66 and 0.33 mm wide, the narrower sets the module; counting the zero width would
    // leave a module size of 0.
    modules.setFromMillimetres({{0.33 * 3, 0, 0.33 * 2, 22.85}, {0.1 + 0.2, 1, 0.33, 0.33 * 7}, {5, 5, 0, 1}, {5, 5, 1, -1}});
    ASSERT_EQ(modules.rects.size(), 2u);
    EXPECT_NEAR(modules.pointsPerModule, 0.33 * kPt, 1e-12);
    EXPECT_EQ(modules.rects[0].x, 3);  // 0.99 / 0.33 misses 3 by an ulp before snapping
    EXPECT_EQ(modules.rects[0].width, 2);
    EXPECT_NEAR(modules.rects[0].height, 22.85 / 0.33, 1e-9);
    // About 0.909 modules is not near a whole number, so it must be kept as it is. Only values a
    // rounding error away from an integer are snapped, such as the height 0.33 * 7, which becomes
    // 7.
    EXPECT_NEAR(modules.rects[1].x, 0.3 / 0.33, 1e-12);
    EXPECT_EQ(modules.rects[1].height, 7);
    // The union runs from the second bar's left at 0.3 mm to the first bar's right at 0.99 + 0.66
    // = 1.65 mm, and down to 22.85 mm.
    EXPECT_EQ(modules.bounds(), QRectF(QPointF(0.3 * kPt, 0), QPointF(0.33 * 5 * kPt, 22.85 * kPt)));

    // A second call replaces the earlier rectangles. With nothing usable in the input, the set
    // becomes empty and its bounds null.
    modules.setFromMillimetres({{1, 1, 0, 0}});
    EXPECT_TRUE(modules.isEmpty());
    EXPECT_TRUE(modules.bounds().isNull());
    // Without modules, path() must return just the outline.
    ElementSnapshot record;
    record.outline.addRect(0, 0, 1, 1);
    EXPECT_TRUE(outlinetest::samePath(record.path(), record.outline, 0));
}
