#include "app/generation/PageElementsSnapshot.h"

#include "app/data/CsvText.h"
#include "app/generation/ElementFont.h"
#include "app/model/TextElement.h"
#include "toolbox/qt/StringAux.h"

#include <QTransform>

#include <cmath>

namespace app::editor {

namespace {

using app::model::GraphicsElement;
using app::model::TextElement;

// A line wider than `available` breaks before the word that overflows; a single word wider than
// the width stands alone, unbroken.
QStringList wrapLines(const QStringList& lines, const ElementFont& font, double available)
{
    QStringList wrapped;
    for (const QString& line : lines) {
        if (line.isEmpty()) {
            wrapped << line;
            continue;
        }
        const QStringList words = line.split(QLatin1Char(' '), Qt::KeepEmptyParts);
        QString current;
        for (int i = 0; i < words.size();) {
            QString candidate = current;
            if (!current.isEmpty())
                candidate += QLatin1Char(' ');
            candidate += words[i];
            if (!current.isEmpty() && font.advance(candidate) >= available) {
                wrapped << current;
                current.clear();
            } else {
                current = candidate;
                ++i;
            }
        }
        if (!current.isEmpty())
            wrapped << current;
    }
    return wrapped;
}

// At most one problem: the substituted family, or the characters the font lacks.
void checkFont(const ElementFont& font, const QString& fontFamily, const QString& text, QStringList& problems)
{
    if (!font.exactMatch() && font.family() != font.requestedFamily()) {
        problems << QStringLiteral("Font '%1' is not found in the system and substituted with '%2', text may be "
                                   "displayed incorrectly")
                        .arg(fontFamily, font.family());
        return;
    }
    QStringList missing;
    const QVector<uint> characters = text.toUcs4();
    for (const uint character : characters) {
        // Fonts here map no glyph to LF and CR; both only ever break lines, so they never count.
        if (character == '\n' || character == '\r')
            continue;
        if (!font.inFont(character))
            missing << QStringLiteral("'%1'").arg(QString::fromUcs4(&character, 1));
    }
    if (!missing.isEmpty()) {
        problems << QStringLiteral("Font '%1' does not contain charactes: %2, text may be displayed incorrectly")
                        .arg(fontFamily, missing.join(QStringLiteral(", ")));
    }
}

} // namespace

void PageElementsSnapshot::setupTextSnapshot(ElementSnapshot& record, const TextElement& element,
                                             const RowValues& rowValues)
{
    record.kind = ElementSnapshot::Text;
    const auto cell = rowValues.constFind(element.column());
    const QString text = cell == rowValues.cend() ? QStringLiteral("???") : cell->toString();
    if (text.isEmpty()) {
        record.problems << QStringLiteral("There is no text provided for this element in this row");
        return;
    }

    const QString fontFamily = element.fontFamily();
    const ElementFont& font = elementFont(fontFamily.toStdString(), element.fontStyle().toStdString(),
                                          element.underline(), float(element.size()));
    const double k = font.k();

    const bool hasSize = element.hasSize();
    const TextElement::LineMode lineMode = hasSize ? element.lineMode() : TextElement::Singleline;
    const int flags = hasSize ? element.anchor() : int(GraphicsElement::anchorLeft);
    const auto elementSize = element.elementSize();
    double available = elementSize ? double(elementSize->x().toPoints()) / k : 0;
    // An empty size length must not turn the alignment into NaN.
    if (!std::isfinite(available))
        available = 0;
    // Laid out at the actual size and scaled by k afterwards, so a chosen leading is divided by k
    // like the width: the printed step is the leading asked for.
    double step = element.overrideLeading() ? element.leading() / k : 1.2 * font.actual();
    if (!std::isfinite(step))
        step = 0;

    QStringList lines = lineMode == TextElement::Singleline
                            ? QStringList{toolbox::qt::aux::string::unwrapLineReturns(text)}
                            : app::data::splitLines(text);
    if (lineMode == TextElement::MultilineWrapped)
        lines = wrapLines(lines, font, available);

    const double ascent = font.ascent();
    const double descent = font.descent();
    QPainterPath path;
    QRectF bounds;
    double y = 0;
    constexpr double unitsPerPoint = ElementFont::unitsPerPoint;
    bool asShapes = true;
    for (const QString& line : lines) {
        if (!line.isEmpty()) {
            const double left = font.leftBearing(line.front());
            const double right = font.rightBearing(line.back());
            const double ink = font.advance(line) - left - right;
            const double free = available - ink;
            // Right wins over left here, unlike the anchor offset of the whole block.
            const double x = (flags & GraphicsElement::anchorRight)  ? free
                             : (flags & GraphicsElement::anchorLeft) ? 0
                                                                      : free / 2;
            // addText rounds its start point to 1/64 unit; moving the path keeps baselines exact.
            bool lineAsShapes = false;
            path.addPath(font.outline(line, ElementFont::Actual, asShapes ? &record.shapes : nullptr,
                                      QPointF(x * unitsPerPoint, y * unitsPerPoint), lineAsShapes)
                             .translated(x, y));
            asShapes = asShapes && lineAsShapes;
            const QRectF inkRect(left + x, y - ascent, ink, ascent + descent);
            bounds = bounds.width() == 0 && bounds.height() == 0 ? inkRect : bounds.united(inkRect);
        }
        y += step;
    }

    const QPointF pivot = hasSize ? elementAnchorPoint(record.reserved, flags) : QPointF();
    QTransform scaleBack;
    scaleBack.translate(-pivot.x(), -pivot.y());
    scaleBack.scale(k, k);
    scaleBack.translate(pivot.x(), pivot.y());
    record.outline = scaleBack.map(path);
    record.outline.setFillRule(Qt::WindingFill);
    record.content = scaleBack.mapRect(bounds);
    if (asShapes && !record.shapes.empty()) {
        record.shapeTransform = QTransform::fromScale(1 / unitsPerPoint, 1 / unitsPerPoint) * scaleBack;
        record.shapeRanges.push_back({0, record.outline.elementCount()});
    } else {
        record.shapes.clear();
    }

    checkFont(font, fontFamily, text, record.problems);
}

} // namespace app::editor
