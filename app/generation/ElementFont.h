#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <string>

namespace app::editor {

// The one way the fonts of element texts (and of barcode text lines) are made: `family` and
// `style` in UTF-8, a style name as the font database offers it; outline glyphs, no font
// merging, no hinting; bold and italic as the database reports them for the family and style.
// Reads the font database, so callers on the hot path use elementFont() instead.
QFont makeElementFont(const std::string& family, const std::string& style, bool underline, float size);

// A font made by makeElementFont with what the font system says about it.
struct ElementFont
{
    explicit ElementFont(const QFont& made);

    QFont font;             // as makeElementFont made it, at the requested size
    QFontMetricsF metrics;  // of `font`
    QFont actualFont;       // `font` at the point size really given
    QFontMetricsF actualMetrics;
    double requested = 0;   // point size asked for
    double actual = 0;      // point size given; `requested` when the font system reports none
    double k = 1;           // requested / actual
    bool exactMatch = false;
    QString family;         // the family the font system really chose
};

// makeElementFont and its font information, made once per thread for each distinct
// (family, style, underline, size) and reused. The reference stays valid until the calling
// thread asks for another font (a full cache is emptied); the entry must not be handed to
// another thread, since Qt's font objects keep per-thread engine caches.
const ElementFont& elementFont(const std::string& family, const std::string& style, bool underline, float size);

} // namespace app::editor
