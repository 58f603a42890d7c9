#pragma once

#include "pdf/Color.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

namespace pdf {
class IPDFLibrary;
class IPDFOStream;
} // namespace pdf

namespace samples {

// A CMYK colour, components 0 to 1.
pdf::ColorPtr cmyk(float c, float m, float y, float k);

// A font of the artwork's labels: a family and style as the font database names them.
struct Font
{
    const char* family;
    const char* style;
    double size; // points
};

// The vector drawing of one artwork page, in points with the origin at the top-left corner and y
// growing downwards, as element positions are given. Texts become filled outlines, as the
// program writes element texts, so the page needs no embedded font.
class Artwork
{
public:
    Artwork(double width, double height);

    double width() const { return m_width; }
    double height() const { return m_height; }

    void fill(const QPainterPath& path, const pdf::ColorPtr& color);
    void rect(const QRectF& rect, const pdf::ColorPtr& color);
    void roundedRect(const QRectF& rect, double radius, const pdf::ColorPtr& color);
    // The outline of `rect` with the line centred on its edge.
    void frame(const QRectF& rect, double radius, double lineWidth, const pdf::ColorPtr& color);
    void circle(const QPointF& centre, double radius, const pdf::ColorPtr& color);
    void dashedLine(const QPointF& from, const QPointF& to, double lineWidth, const pdf::ColorPtr& color);

    enum Align { Left, Centre, Right };
    // A line of text whose baseline starts (Left), is centred (Centre) or ends (Right) at
    // `baseline`, measured by the ink of the text.
    void text(const QString& text, const QPointF& baseline, const Font& font, const pdf::ColorPtr& color,
              Align align = Left);

    // Writes the page as a one-page PDF through the library's writer. Throws what the writer throws.
    void write(const pdf::IPDFLibrary& library, const QString& path) const;

private:
    double m_width;
    double m_height;
    std::vector<std::function<void(pdf::IPDFOStream&)>> m_steps;
};

} // namespace samples
