/*
 * Turns one cell of a row into a barcode snapshot: a generator is made for the element's
 * symbology, given the text and options, validated and asked to draw. It draws through Canvas,
 * which gathers text as outlines and placed glyphs in points and bars as rectangles in
 * millimetres, and it can ask TextMeasurement for ink sizes on the way. Measuring and drawing both
 * take their fonts from elementFont, so a reported size and scale describe the ink that drawText
 * places later. The tables of fits and of laid-out lines are kept per thread and therefore need no
 * lock.
 */
#include "app/generation/BarcodeSnapshot.h"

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

#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>

namespace app::editor {

namespace {

using app::model::BarcodeElement;

// The library works in millimetres and the snapshot's outline in points: 25.4 mm become 72 points.
constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kMmPerPoint = 25.4 / 72.0;

// Width, height and font size are zero and the scale is neutral; drawText skips a line whose font
// size is 0.
BarcodesLib::FontProperties noText()
{
    return {0, 0, 0, 1};
}

// NaN and infinities fail as well as zero and negatives, so this one test guards both font sizes
// and divisors.
bool positive(double value)
{
    return std::isfinite(value) && value > 0;
}

// The fit itself; TextMeasurement::fitText keeps its answers.
BarcodesLib::FontProperties bisectFit(const std::string& text, const std::string& family, const std::string& style,
                                      int underline, double width)
{
    const QString line = QString::fromStdString(text);
    // Ink in millimetres at a trial size. It uses the Requested metrics, as layOut does, so that
    // the fitted size matches what is drawn.
    auto inkAt = [&](double size) {
        const QRectF ink =
            elementFont(family, style, underline != 0, float(size)).tightBoundingRect(line, ElementFont::Requested);
        return QSizeF(ink.width() * kMmPerPoint, ink.height() * kMmPerPoint);
    };

    // The interval of 199 points halves until it is at most 0.1 wide, which takes 11 probes (199 /
    // 2048 is about 0.097).
    double low = 1;
    double high = 200;
    bool found = false;
    double bestWidth = 0;
    double bestSize = 0;
    QSizeF bestInk;
    do {
        const double mid = (low + high) / 2;
        const QSizeF ink = inkAt(mid);
        // The narrowest ink that still reaches the target is remembered apart from the bounds,
        // because the last probe may fall short of it. If 100.5 pt is wide enough, 50.75 pt comes
        // next; should that be too narrow, 100.5 pt stays the best so far.
        if (ink.width() >= width && (!found || ink.width() < bestWidth)) {
            found = true;
            bestWidth = ink.width();
            bestInk = ink;
            bestSize = mid;
        }
        if (ink.width() < width)
            low = mid;
        else
            high = mid;
    } while (high - low > 0.1);

    if (!found) {
        // Even 200 pt stay narrower than the target: scale that measurement up onto it.
        bestInk = inkAt(200);
        bestWidth = bestInk.width();
        bestSize = 200;
        // A text without ink has width 0 even at 200 pt, and the division below would not give a
        // finite scale.
        if (!positive(bestWidth))
            return noText();
    }
    // Ink of 31.25 mm for a target of 30 mm gives a scale of 0.96; after the 200 pt fallback the
    // scale is above 1. Width and height are returned already scaled but the font size is not, so
    // whoever draws must apply the scale.
    const double scale = width / bestWidth;
    return {bestInk.width() * scale, bestInk.height() * scale, bestSize, scale};
}

// The service locator makes its factory on first use and takes no lock; evaluations on the GUI
// thread and the generation worker reach it through this one lock.
std::shared_ptr<BarcodesLib::GeneratorsFactory> sharedFactory()
{
    static std::mutex mutex;
    const std::lock_guard<std::mutex> lock(mutex);
    return AppController::instance().barcodeFactory();
}

} // namespace

const std::string& barcodeGeneratorId(int symbology)
{
    // Indexed by the symbology value, so the order must follow the enum: 2 gives "code-39", while
    // -1 and 9 fall back to the QR code entry.
    static const std::array<std::string, 9> ids = {"codabar", "code-128", "code-39",  "code-93", "datamatrix",
                                                   "itf-14",  "pdf-417",  "qr-code", "ean-13"};
    if (symbology < 0 || symbology >= int(ids.size()))
        return ids[BarcodeElement::QRCode];
    return ids[std::size_t(symbology)];
}

QString barcodeValidationText(int result)
{
    // Indexed by the Validate() result, so the position of an entry is its meaning: 2 gives
    // "Invalid check digit".
    static const std::array<const char*, 15> texts = {
        "",
        "Not enough data",
        "Invalid check digit",
        "Too much data",
        "Incorrect symbols",
        "Price is invalid",
        "Price is too high",
        "Invalid check",
        "Invalid options",
        "Invalid encoding",
        "Invalid data format",
        "Unsupported App ID",
        "Invalid App ID",
        "Unbalanced brackets",
        "Invalid pattern",
    };
    if (result < 0 || result >= int(texts.size()))
        return {};
    return QString::fromLatin1(texts[std::size_t(result)]);
}

// The order of steps matters: text and options are set before Validate() judges them, and the
// drawing is finished before its bounds are taken. Throws when the maker returns null, with
// record.kind already set.
void fillBarcodeSnapshot(ElementSnapshot& record, const BarcodeElement& element, const RowValues& rowValues,
                         const GeneratorMaker& makeGenerator)
{
    record.kind = ElementSnapshot::Barcode;
    // A row without a value for the column is treated as an empty text, and Validate() decides
    // whether that is acceptable.
    const auto cell = rowValues.constFind(element.column());
    const QString data = cell == rowValues.cend() ? QString() : cell->toString();
    const int symbology = int(element.symbology());
    const std::string& id = barcodeGeneratorId(symbology);
    const std::shared_ptr<BarcodesLib::IGenerator> generator = makeGenerator(id);
    if (!generator)
        throw toolbox::error::exception("No barcode generator for '" + id + "'");

    const std::string utf8 = data.toStdString();
    auto* mainText = dynamic_cast<BarcodesLib::IMainText*>(generator.get());
    // Only generators with an add-on split the data, and only at the first semicolon: "12345;67;8"
    // gives the main text "12345" and the add-on "67;8". Without a semicolon the add-on is set to
    // empty. Other generators receive the whole text, semicolons included.
    if (auto* addonText = dynamic_cast<BarcodesLib::IAddonText*>(generator.get())) {
        const std::size_t split = utf8.find(';');
        if (mainText)
            mainText->setMainText(split == std::string::npos ? utf8 : utf8.substr(0, split));
        addonText->setAddonText(split == std::string::npos ? std::string() : utf8.substr(split + 1));
    } else if (mainText) {
        mainText->setMainText(utf8);
    }

    // EAN-13 keeps its generator's own setting for the readable text; the other symbologies have
    // it switched off where the generator offers the choice.
    if (symbology != BarcodeElement::EAN13) {
        if (auto* humanReadable = dynamic_cast<BarcodesLib::IHumanReadableText*>(generator.get()))
            humanReadable->setShowHumanReadableText(false);
    }

    // The one height of the element sets the bar height or, for a two-dimensional generator, the
    // symbol width. Bar height is tested first, so a generator that offers both interfaces takes
    // that branch.
    if (element.overrideSymbolHeight()) {
        const double height = double(element.symbolHeight().valueIn(toolbox::physical::units::millimeters));
        if (auto* barHeight = dynamic_cast<BarcodesLib::IBarHeight*>(generator.get())) {
            barHeight->setAutoBarHeight(false);
            barHeight->setBarHeight(height);
        } else if (auto* twoD = dynamic_cast<BarcodesLib::IGenerator2D*>(generator.get())) {
            twoD->setSymbolWidth(height);
        }
    }

    // A refusal does not end the step here, since the drawing below is still needed to learn the
    // place the symbol would take.
    const int result = generator->Validate();
    if (result != 0) {
        // The arg() with several strings replaces all markers in one pass, so a "%2" inside the
        // data is not taken for a marker.
        record.problems << QStringLiteral("Incorrect data '%1' for barcode '%2': %3")
                               .arg(data, QString::fromStdString(id), barcodeValidationText(result));
    }

    // The library draws in millimetres; the bars become module rectangles once it is done.
    thread_local std::vector<ModuleRects::Rect> millimetres;
    // The vector keeps its capacity between evaluations on this thread. Clearing it before the
    // draw also removes what a draw that ended in an exception left behind.
    millimetres.clear();
    Canvas canvas(&record.outline, &millimetres, &record);
    const TextMeasurement measurement;
    generator->draw(&canvas, &measurement, BarcodesLib::Point{0, 0});
    record.outline.setFillRule(Qt::OddEvenFill);
    record.modules.setFromMillimetres(millimetres);
    // Must be computed before the clearing below, which leaves neither outline nor modules to
    // measure.
    record.content = record.outline.isEmpty() ? record.modules.bounds()
                                              : record.outline.boundingRect().united(record.modules.bounds());
    if (result != 0) {
        // What the library makes of refused data may scan as another, valid number: nothing of
        // it is printed. The place it would take stays, for the problem marker and the checks.
        record.outline.clear();
        record.modules.clear();
        record.shapes.clear();
        record.shapeRanges.clear();
        record.shapeTransform.reset();
    }
}

void PageElementsSnapshot::setupBarcodeSnapshot(ElementSnapshot& record, const BarcodeElement& element,
                                                const RowValues& rowValues)
{
    // The lock covers only the lookup. The lambda borrows this local pointer, which keeps the
    // factory alive until the step returns.
    const std::shared_ptr<BarcodesLib::GeneratorsFactory> factory = sharedFactory();
    fillBarcodeSnapshot(record, element, rowValues, [&factory](const std::string& id) { return factory->create(id); });
}

Canvas::Canvas(QPainterPath* target, std::vector<ModuleRects::Rect>* rectangles, ElementSnapshot* glyphs)
    : m_target(target)
    , m_rectangles(rectangles)
    , m_glyphs(glyphs)
{
}

namespace {

// A line of text as drawText lays it out, before it is placed: at the drawing scale, with its
// glyphs at the origin's place.
struct LaidOutLine
{
    // Not scaled yet, unlike the path: drawText multiplies its width by the scale.
    QRectF ink;
    QPainterPath path;
    // Corner of the scaled path; subtracting it moves the ink, not the text origin, onto the asked
    // position.
    QPointF topLeft;
    // Positions are in the font's 1/16 point units and without the scale, so drawText has to
    // convert its shift before adding it.
    std::vector<PlacedShape> glyphs;
    // False when the outline came from addText, which gives no list of glyphs.
    bool asShapes = false;
};

// The font's id covers family, style, underline and size, so only the scale and the text have to
// be added to tell lines apart.
struct LineKey
{
    std::uint64_t font;
    double scale;
    QString text;
    bool operator==(const LineKey& other) const
    {
        return font == other.font && scale == other.scale && text == other.text;
    }
};

struct LineKeyHash
{
    std::size_t operator()(const LineKey& key) const
    {
        return std::hash<std::uint64_t>()(key.font) ^ (std::hash<double>()(key.scale) << 1) ^ qHash(key.text);
    }
};

LaidOutLine layOut(const ElementFont& font, double scale, const QString& text)
{
    LaidOutLine line;
    line.ink = font.tightBoundingRect(text, ElementFont::Requested);
    line.path = font.outline(text, ElementFont::Requested, &line.glyphs, QPointF(), line.asShapes);
    // The measurer reported the ink at this scale; drawing at it keeps the line as wide as the
    // library laid it out.
    if (scale != 1.0)
        line.path = QTransform::fromScale(scale, scale).map(line.path);
    line.topLeft = line.path.boundingRect().topLeft();
    return line;
}

// Symbols repeat their human-readable parts row after row (the first digits of an EAN-13 stay
// the same for a whole job): short lines met lately are laid out once per thread.
const LaidOutLine& laidOut(const ElementFont& font, double scale, const QString& text, LaidOutLine& scratch)
{
    // The result refers to the caller's scratch for a text longer than 16 characters and otherwise
    // to an entry of the thread's table. A later miss may clear that table, so the reference must
    // be used up before another line is laid out.
    constexpr int kLongestKept = 16;
    constexpr std::size_t kMostKept = 64;
    if (text.size() > kLongestKept) {
        scratch = layOut(font, scale, text);
        return scratch;
    }
    thread_local std::unordered_map<LineKey, LaidOutLine, LineKeyHash> recent;
    LineKey key{font.id(), scale, text};
    const auto found = recent.find(key);
    if (found != recent.end())
        return found->second;
    // Dropping the whole table bounds its memory without tracking ages; lines still in use are
    // simply laid out again.
    if (recent.size() >= kMostKept)
        recent.clear();
    return recent.emplace(std::move(key), layOut(font, scale, text)).first->second;
}

} // namespace

void Canvas::drawText(const std::string& text, const BarcodesLib::Point& position, const BarcodesLib::CanvasFont& font,
                      int kind, int alignment, double width)
{
    if (!positive(font.size))
        return;
    const ElementFont& element = elementFont(font.family, font.style, font.underline, float(font.size));
    const double scale = positive(font.scale) ? font.scale : 1.0;
    LaidOutLine scratch;
    const LaidOutLine& line = laidOut(element, scale, QString::fromStdString(text), scratch);
    double x = position.x * kPointsPerMm;
    // A box of 20 mm is 56.69 points; ink of 40 points at scale 0.9 takes 36, so 20.69 are spare
    // and centring shifts the line by 10.35. For a line wider than its box the spare is negative,
    // and a centred line then overhangs equally on both sides.
    const double spare = width * kPointsPerMm - line.ink.width() * scale;
    if (alignment == 1)
        x += spare / 2;
    else if (alignment == 2)
        x += spare;

    // Glyphs of lines at one scale are kept for placing by reference; a line at another scale is
    // drawn as an outline only.
    const QPointF shift(x - line.topLeft.x(), position.y * kPointsPerMm - line.topLeft.y());
    const QPainterPath placed = line.path.translated(shift);
    m_target->addPath(placed);
    // Counted from the end: adding to a path that holds only its starting move drops that move.
    const int first = m_target->elementCount() - placed.elementCount();
    // A glyph scale of 0 means that no line has been kept yet. The record has a single
    // shapeTransform for all its glyphs, so the first line kept fixes the scale, and a line at
    // another scale gets no entry in shapeRanges.
    if (!m_glyphs || !line.asShapes || line.glyphs.empty() || (m_glyphScale != 0 && m_glyphScale != scale))
        return;
    constexpr double units = ElementFont::unitsPerPoint;
    m_glyphScale = scale;
    m_glyphs->shapeTransform = QTransform::fromScale(scale / units, scale / units);
    // Each glyph is copied because the line may belong to the thread's table and be placed again
    // elsewhere.
    for (PlacedShape glyph : line.glyphs) {
        // The shift is divided by what shapeTransform multiplies with: 10 points at scale 0.5
        // become 10 * 16 / 0.5 = 320 units, which the transform maps back to 10 points.
        glyph.x += shift.x() * units / scale;
        glyph.y += shift.y() * units / scale;
        m_glyphs->shapes.push_back(std::move(glyph));
    }
    // Ties the glyphs to the outline elements this line added, from the first up to but not
    // including the current count.
    m_glyphs->shapeRanges.push_back({first, m_target->elementCount()});
}

void Canvas::drawRect(int kind, double x, double y, double width, double height, double widthAdjustment)
{
    // Kept in millimetres because setFromMillimetres takes them in that unit after the draw;
    // converting here too would scale the bars twice.
    if (m_rectangles) {
        m_rectangles->push_back({x, y, width, height});
        return;
    }
    m_target->addRect(x * kPointsPerMm, y * kPointsPerMm, width * kPointsPerMm, height * kPointsPerMm);
}

// Measures at the size the font system gives and scales up to the requested one. If 10 points are
// requested and 8 are given, k is 1.25: the ink at 8 points is multiplied by 1.25, and the answer
// carries size 8 and scale 1.25.
BarcodesLib::FontProperties TextMeasurement::measureText(const std::string& text, const std::string& family,
                                                         const std::string& style, int underline, double size) const
{
    if (text.empty() || !positive(size))
        return noText();
    const ElementFont& font = elementFont(family, style, underline != 0, float(size));
    const QRectF ink = font.tightBoundingRect(QString::fromStdString(text), ElementFont::Actual);
    return {font.k() * ink.width() * kMmPerPoint, font.k() * ink.height() * kMmPerPoint, font.actual(), font.k()};
}

BarcodesLib::FontProperties TextMeasurement::fitText(const std::string& text, const std::string& family,
                                                     const std::string& style, int underline, double width) const
{
    if (text.empty() || !positive(width))
        return noText();
    // Each bisection measures about a dozen sizes; a run asks the same few questions every row.
    using Key = std::tuple<std::string, std::string, std::string, int, double>;
    constexpr std::size_t kKeptFits = 256;
    thread_local std::map<Key, BarcodesLib::FontProperties> fits;
    // The width has passed positive(), so no NaN gets into the key, where it would break the
    // ordering of the map.
    Key key{text, family, style, underline, width};
    const auto known = fits.find(key);
    if (known != fits.end())
        return known->second;
    if (fits.size() >= kKeptFits)
        fits.clear();
    const BarcodesLib::FontProperties fitted = bisectFit(text, family, style, underline, width);
    fits.emplace(std::move(key), fitted);
    return fitted;
}

} // namespace app::editor
