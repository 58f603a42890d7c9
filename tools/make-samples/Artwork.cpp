/*
 * Records a page as a list of drawing steps and replays them into a PDF stream when write is
 * called. The shapes and texts end in fill, which stores a path with its colour; dashedLine stores
 * a line of its own. Steps run in the order they were added, so later ones cover earlier ones.
 * Replaying does not change the list.
 */
#include "Artwork.h"

#include "app/generation/ElementFont.h"
#include "pdf/ColorUtility.h"
#include "pdf/IPDFLibrary.h"
#include "pdf/IPDFOStream.h"
#include "toolbox/error/Error.h"

#include <QPainterPathStroker>

namespace samples {

pdf::ColorPtr cmyk(float c, float m, float y, float k)
{
    return pdf::ColorUtility::fromCMYK(c, m, y, k);
}

Artwork::Artwork(double width, double height)
    : m_width(width)
    , m_height(height)
{
}

void Artwork::fill(const QPainterPath& path, const pdf::ColorPtr& color)
{
    pdf::OStreamPathParams params;
    params.fillRule = path.fillRule() == Qt::WindingFill ? 1 : 0;
    params.color = color;
    // Page space is y down; the writer's is y up.
    params.transform = pdf::Transform2D{1, 0, 0, -1, 0, m_height};
    // Coordinates stay y down here, as the transform flips them: on a page 216 high, y 42 lands at
    // 174. A curve takes three elements, its first control point and two data points.
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        params.elements.push_back({int(e.type), e.x, e.y});
    }
    m_steps.push_back([params](pdf::IPDFOStream& out) { out.addPath(params); });
}

void Artwork::rect(const QRectF& rect, const pdf::ColorPtr& color)
{
    QPainterPath path;
    path.addRect(rect);
    fill(path, color);
}

void Artwork::roundedRect(const QRectF& rect, double radius, const pdf::ColorPtr& color)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    fill(path, color);
}

void Artwork::frame(const QRectF& rect, double radius, double lineWidth, const pdf::ColorPtr& color)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    QPainterPathStroker stroker;
    stroker.setWidth(lineWidth);
    stroker.setJoinStyle(Qt::MiterJoin);
    // Filling a path has no line width, so the line itself is turned into an area. Merging its
    // overlaps leaves a path that the odd-even rule fills correctly.
    fill(stroker.createStroke(path).simplified(), color);
}

void Artwork::circle(const QPointF& centre, double radius, const pdf::ColorPtr& color)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    fill(path, color);
}

void Artwork::dashedLine(const QPointF& from, const QPointF& to, double lineWidth, const pdf::ColorPtr& color)
{
    pdf::OStreamLineParams params;
    // No transform goes with a line, so both ends are flipped by hand.
    params.from = {from.x(), m_height - from.y()};
    params.to = {to.x(), m_height - to.y()};
    params.color = color;
    params.width = lineWidth;
    params.dashArray = {3.f, 3.f};
    m_steps.push_back([params](pdf::IPDFOStream& out) { out.addLine(params); });
}

void Artwork::text(const QString& text, const QPointF& baseline, const Font& font, const pdf::ColorPtr& color,
                   Align align)
{
    const app::editor::ElementFont& made = app::editor::elementFont(font.family, font.style, false, float(font.size));
    // A substituted style within the requested family passes; only a foreign family is refused.
    if (!made.exactMatch() && made.family() != made.requestedFamily())
        throw toolbox::error::exception(std::string("The font is not installed: ") + font.family);
    const QPainterPath outline = made.outline(text, app::editor::ElementFont::Requested);
    const QRectF ink = outline.boundingRect();
    // With ink from 1 to 41 and a baseline point at x 100, the shift is 99 for Left, 79 for Centre
    // and 59 for Right.
    double x = baseline.x() - ink.left();
    if (align == Centre)
        x = baseline.x() - ink.center().x();
    else if (align == Right)
        x = baseline.x() - ink.right();
    fill(outline.translated(x, baseline.y()), color);
}

void Artwork::write(const pdf::IPDFLibrary& library, const QString& path) const
{
    const std::shared_ptr<pdf::IPDFOStream> out = library.createOStream(path.toStdString());
    out->beginPage({0, 0, m_width, m_height}, pdf::eRotation{});
    for (const auto& step : m_steps)
        step(*out);
    out->endPage();
    out->finalizeAndReturnDocument();
}

} // namespace samples
