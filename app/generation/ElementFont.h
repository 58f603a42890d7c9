#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainterPath>
#include <QRectF>
#include <QRawFont>
#include <QString>

#include "app/generation/PageElementsSnapshot.h"

#include <memory>
#include <string>
#include <vector>

namespace app::editor {

// The one way the fonts of element texts (and of barcode text lines) are made: `family` and
// `style` in UTF-8, a style name as the font database offers it; outline glyphs, no font
// merging, no hinting; bold and italic as the database reports them for the family and style.
// Reads the font database, so callers on the hot path use elementFont() instead.
QFont makeElementFont(const std::string& family, const std::string& style, bool underline, float size);

// A font made by makeElementFont, measured and outlined in points.
//
// Qt sizes fonts for the screen's resolution and rounds their pixel size and most glyph metrics
// to whole pixels. The font is therefore bound to a device of 16 dots per point, and every
// length below is converted back: sizes are kept to 1/16 point, metrics to about that.
class ElementFont
{
public:
    explicit ElementFont(const QFont& made);

    // Which size a measurement is taken at: the one asked for, or the one the font system gave.
    enum Size { Requested, Actual };

    // The font bound to the device: its lengths are in 1/unitsPerPoint point.
    static constexpr int unitsPerPoint = 16;
    const QFont& font(Size size) const { return size == Actual ? m_actualFont : m_font; }

    double requested() const { return m_requested; }
    // The point size the font system really gives; `requested` when it reports none.
    double actual() const { return m_actual; }
    // requested / actual.
    double k() const { return m_k; }
    // The same for every ElementFont of the same QFont in the process.
    std::uint64_t id() const { return m_id; }
    bool exactMatch() const { return m_exactMatch; }
    // The family the font system really chose.
    const QString& family() const { return m_family; }
    // The family asked for.
    QString requestedFamily() const { return m_font.family(); }

    double ascent() const;
    double descent() const;
    double leftBearing(QChar c) const;
    double rightBearing(QChar c) const;
    double advance(const QString& text) const;
    bool inFont(uint ucs4) const;
    QRectF tightBoundingRect(const QString& text, Size size) const;
    // QPainterPath::addText's outline of `text` with its baseline origin at (0, 0), put together
    // from glyph outlines kept per font: Qt loads every glyph outline anew, with the font's
    // hinting program run, on each addText. Texts the glyph runs may not reproduce exactly
    // (underlined, right-to-left, with tabs, several fonts) take addText itself.
    QPainterPath outline(const QString& text, Size size) const;
    // The same, and when `shapes` is given, its glyphs appended there with the outline's origin at
    // `origin` (in 1/unitsPerPoint point, the shapes' unit). `asShapes` tells whether the glyphs
    // make the whole outline (not for texts laid out by addText itself).
    QPainterPath outline(const QString& text, Size size, std::vector<PlacedShape>* shapes, QPointF origin,
                         bool& asShapes) const;

private:
    struct Glyph
    {
        QPainterPath path;
        std::shared_ptr<const std::vector<pdf::OStreamPathParams::Element>> elements;
        std::uint64_t key = 0;
    };

    const Glyph& glyphOutline(const QRawFont& font, quint32 glyph, Size size) const;

    QFont m_font;
    QFont m_actualFont;
    QFontMetricsF m_metrics;
    QFontMetricsF m_actualMetrics;
    double m_requested = 0;
    double m_actual = 0;
    double m_k = 1;
    bool m_exactMatch = false;
    QString m_family;
    // Glyph outlines at the origin, in font units, by glyph index; one table per Size. Used by
    // the owning thread only (see elementFont).
    mutable QHash<quint32, Glyph> m_glyphs[2];
    // The same for every ElementFont of the same QFont in the process, so that glyph keys agree
    // between threads.
    std::uint64_t m_id = 0;
};

// makeElementFont and its font information, made once per thread for each distinct
// (family, style, underline, size) and reused. The reference stays valid until the calling
// thread asks for another font (a full cache is emptied); the entry must not be handed to
// another thread, since Qt's font objects keep per-thread engine caches.
const ElementFont& elementFont(const std::string& family, const std::string& style, bool underline, float size);

} // namespace app::editor
