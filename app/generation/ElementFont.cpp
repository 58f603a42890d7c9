/*
 * Makes the fonts of elements, measures text with them and turns it into outlines, working at 16
 * units to the point and mostly answering in points. elementFont keeps a table of finished fonts
 * per thread; each has metrics for the requested size and for the size the font system really
 * gives, and collects glyph outlines as they are needed. A line is laid out and read back as a
 * glyph run, which yields a path and a list of placed glyphs together. Lines that cannot be read
 * back that way go through addText and yield the path alone.
 */
#include "app/generation/ElementFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QPaintDevice>
#include <QTextLayout>
#include <QThreadStorage>
#include <QTransform>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace app::editor {

namespace {

struct FontKey
{
    std::string family;
    std::string style;
    bool underline;
    float size;

    bool operator==(const FontKey& other) const
    {
        // Sizes compare bitwise so that a NaN key still finds itself.
        return underline == other.underline && std::memcmp(&size, &other.size, sizeof size) == 0
            && family == other.family && style == other.style;
    }
};

struct FontKeyHash
{
    std::size_t operator()(const FontKey& key) const
    {
        std::uint32_t bits;
        // Hashing the bits of the size matches the bitwise comparison in FontKey: keys that
        // compare equal must hash alike.
        std::memcpy(&bits, &key.size, sizeof bits);
        std::size_t hash = std::hash<std::string>()(key.family);
        hash = hash * 31 + std::hash<std::string>()(key.style);
        hash = hash * 31 + bits;
        return hash * 2 + (key.underline ? 1 : 0);
    }
};

// Bisection in the barcode text measurement probes a bounded set of sizes, element texts use a
// handful; the bound only guards against an unbounded stream of distinct sizes.
constexpr std::size_t kMaxFonts = 1024;

using FontCache = std::unordered_map<FontKey, std::unique_ptr<ElementFont>, FontKeyHash>;

// Per thread: QFont objects cache font engines of the thread that used them, so they are never
// shared between the GUI thread and the generation worker.
QThreadStorage<FontCache*>& fontCaches()
{
    // QThreadStorage owns the tables and deletes a thread's table when that thread ends.
    static QThreadStorage<FontCache*> caches;
    return caches;
}

constexpr int kUnitsPerPoint = ElementFont::unitsPerPoint;
constexpr double kPointsPerUnit = 1.0 / kUnitsPerPoint;

// A device of 16 dots per point: fonts bound to it measure and outline in 1/16 point.
class FineDevice : public QPaintDevice
{
public:
    // Nothing is painted on this device; it exists only to lend its resolution to fonts.
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            // 72 points per inch times 16 units are 1152 dots per inch, so a 10 point font has an
            // em of 160 units.
            return 72 * kUnitsPerPoint;
        case PdmDevicePixelRatioScaled:
            // Qt reads this metric as a fixed-point ratio, so the default answer of 1 would stand
            // for a ratio close to zero.
            return int(devicePixelRatioFScale());
        default:
            return 1;
        }
    }
};

const QPaintDevice& fineDevice()
{
    static const FineDevice device;
    return device;
}

// A number per distinct font, shared by all threads.
std::uint64_t fontId(const QFont& font)
{
    static std::mutex mutex;
    static std::map<QString, std::uint64_t> ids;
    std::lock_guard<std::mutex> lock(mutex);
    const QString key = font.key();
    const auto found = ids.find(key);
    if (found != ids.end())
        return found->second;
    // Entries are never removed, so the count plus one is a free number, and a font keeps its
    // number as long as the process runs. Numbering starts at 1.
    const std::uint64_t id = ids.size() + 1;
    ids.emplace(key, id);
    return id;
}

QRectF toPoints(const QRectF& rect)
{
    return {rect.x() * kPointsPerUnit, rect.y() * kPointsPerUnit, rect.width() * kPointsPerUnit,
            rect.height() * kPointsPerUnit};
}

} // namespace

// Both sets of metrics start from the requested font; the body replaces the actual set only when
// the font system reports another usable size.
ElementFont::ElementFont(const QFont& made)
    : m_font(made, &fineDevice())
    , m_actualFont(m_font)
    , m_metrics(m_font)
    , m_actualMetrics(m_font)
    , m_id(fontId(made))
{
    const QFontInfo info(m_font);
    m_requested = m_font.pointSizeF();
    m_actual = info.pointSizeF();
    m_exactMatch = info.exactMatch();
    m_family = info.family();
    // A font system that reports no usable size keeps the requested one (scale 1).
    if (std::isfinite(m_actual) && m_actual > 0 && std::isfinite(m_requested) && m_actual != m_requested) {
        // From here on the Actual metrics describe the given size, and multiplying them by k leads
        // back to the requested one.
        m_actualFont.setPointSizeF(m_actual);
        m_actualMetrics = QFontMetricsF(m_actualFont);
        m_k = m_requested / m_actual;
    } else if (!(std::isfinite(m_actual) && m_actual > 0)) {
        m_actual = m_requested;
    }
}

// Like the bearings and the advance below, this is for the actual size and without k; a caller
// that wants the requested size multiplies by k() itself, as measureText does.
double ElementFont::ascent() const
{
    return m_actualMetrics.ascent() * kPointsPerUnit;
}

double ElementFont::descent() const
{
    return m_actualMetrics.descent() * kPointsPerUnit;
}

double ElementFont::leftBearing(QChar c) const
{
    return m_actualMetrics.leftBearing(c) * kPointsPerUnit;
}

double ElementFont::rightBearing(QChar c) const
{
    return m_actualMetrics.rightBearing(c) * kPointsPerUnit;
}

double ElementFont::advance(const QString& text) const
{
    return m_actualMetrics.horizontalAdvance(text) * kPointsPerUnit;
}

bool ElementFont::inFont(uint ucs4) const
{
    return m_actualMetrics.inFontUcs4(ucs4);
}

QRectF ElementFont::tightBoundingRect(const QString& text, Size size) const
{
    return toPoints((size == Actual ? m_actualMetrics : m_metrics).tightBoundingRect(text));
}

QPainterPath ElementFont::outline(const QString& text, Size size) const
{
    bool asShapes = false;
    return outline(text, size, nullptr, QPointF(), asShapes);
}

// Glyphs are appended to `shapes` without clearing it. Their positions stay in 1/16 point units
// and include `origin`, whereas the returned path is in points and ignores `origin`.
QPainterPath ElementFont::outline(const QString& text, Size size, std::vector<PlacedShape>* shapes, QPointF origin,
                                  bool& asShapes) const
{
    asShapes = false;
    const QFont& font = this->font(size);
    const QTransform toPoints = QTransform::fromScale(kPointsPerUnit, kPointsPerUnit);
    QPainterPath path;
    if (text.isEmpty())
        return path;
    // Tabs and objects are items that addText steps over by their own width.
    if (font.underline() || text.isRightToLeft() || text.contains(QLatin1Char('\t'))
        || text.contains(QChar::ObjectReplacementCharacter)) {
        // An underline is not a glyph and would be lost in a list of glyphs. asShapes stays false
        // here, which tells the caller that `shapes` received nothing.
        path.addText(QPointF(), font, text);
        return toPoints.map(path);
    }

    // The layout that addText makes, read back as glyph runs.
    QTextLayout layout(text, font);
    layout.setCacheEnabled(true);
    QTextOption option = layout.textOption();
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    // The code below reads one raw font for the whole line, so a layout with several runs, or with
    // none, is left to addText.
    if (runs.size() != 1 || runs.front().isRightToLeft()) {
        path.addText(QPointF(), font, text);
        return toPoints.map(path);
    }
    const QGlyphRun& run = runs.front();
    const QRawFont rawFont = run.rawFont();
    const QVector<quint32> glyphs = run.glyphIndexes();
    const QVector<QPointF> positions = run.positions();
    // Glyph positions count from the top of the line; taking off the ascent puts the baseline at y
    // = 0, where addText at the origin has it.
    const double baseline = line.ascent();
    asShapes = true;
    for (int i = 0; i < glyphs.size(); ++i) {
        // This reference is used up before the next pass, whose lookup may insert into the same
        // table.
        const Glyph& glyph = glyphOutline(rawFont, glyphs[i], size);
        // A glyph without an outline, such as a space, adds neither path nor shape; the positions
        // of the glyphs after it already include its width.
        if (glyph.path.isEmpty())
            continue;
        const double x = positions[i].x();
        const double y = positions[i].y() - baseline;
        path.addPath(glyph.path.translated(x, y));
        if (shapes)
            shapes->push_back({glyph.key, glyph.elements, origin.x() + x, origin.y() + y});
    }
    // Like addText's path, which starts with a move to the origin that only a glyph replaces.
    if (path.elementCount() == 0)
        path.moveTo(0, 0);
    return toPoints.map(path);
}

// Looks the glyph up in the table for its size kind and extracts the outline on a miss. The key
// holds the glyph index in the low 32 bits, the size kind in bit 32 and the font number above:
// font 3, kind 1, glyph 36 gives 30064771108. The size kind must therefore stay 0 or 1.
const ElementFont::Glyph& ElementFont::glyphOutline(const QRawFont& font, quint32 glyph, Size size) const
{
    // The table is filled from a const method without a lock, which holds because a font from
    // elementFont belongs to one thread.
    QHash<quint32, Glyph>& glyphs = m_glyphs[size];
    auto found = glyphs.constFind(glyph);
    if (found == glyphs.cend()) {
        Glyph entry;
        entry.path = font.pathForGlyph(glyph);
        // Shared ownership lets placed glyphs keep their elements after this font has been dropped
        // from the cache.
        auto elements = std::make_shared<std::vector<pdf::OStreamPathParams::Element>>();
        elements->reserve(std::size_t(entry.path.elementCount()));
        for (int i = 0; i < entry.path.elementCount(); ++i) {
            const QPainterPath::Element& e = entry.path.elementAt(i);
            elements->push_back({int(e.type), e.x, e.y});
        }
        entry.elements = std::move(elements);
        // Font, size kind and glyph index: one outline, whichever thread made it.
        entry.key = (m_id << 33) | (std::uint64_t(size) << 32) | glyph;
        found = glyphs.insert(glyph, std::move(entry));
    }
    return *found;
}

QFont makeElementFont(const std::string& family, const std::string& style, bool underline, float size)
{
    const QString familyName = QString::fromStdString(family);
    const QString styleName = QString::fromStdString(style);
    QFont font(familyName);
    font.setStyleName(styleName);
    // Without merging, a character missing from the family is not borrowed from another font.
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferOutline | QFont::NoFontMerging));
    // Hinting would fit outlines to the pixel grid, and ink would no longer grow evenly with the
    // size.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setPointSizeF(size);
    font.setUnderline(underline);
    const QFontDatabase database;
    // Weight and slant are looked up by family and style name and set on the font in addition to
    // the name.
    font.setWeight(database.bold(familyName, styleName) ? QFont::Bold : QFont::Normal);
    font.setStyle(database.italic(familyName, styleName) ? QFont::StyleItalic : QFont::StyleNormal);
    return font;
}

const ElementFont& elementFont(const std::string& family, const std::string& style, bool underline, float size)
{
    QThreadStorage<FontCache*>& caches = fontCaches();
    if (!caches.hasLocalData())
        caches.setLocalData(new FontCache);
    FontCache& cache = *caches.localData();
    FontKey key{family, style, underline, size};
    auto found = cache.find(key);
    if (found != cache.end())
        return *found->second;
    // Clearing destroys every font of this thread, so a reference returned earlier must not be
    // held across another call of elementFont.
    if (cache.size() >= kMaxFonts)
        cache.clear();
    auto entry = std::make_unique<ElementFont>(makeElementFont(family, style, underline, size));
    return *cache.emplace(std::move(key), std::move(entry)).first->second;
}

} // namespace app::editor
