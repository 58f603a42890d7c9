/*
 * Rasterises a generator's rectangles into a greyscale image. The image is sized from the
 * generator's own size plus margins, and drawing then starts at the origin, with the margin added
 * per rectangle.
 */
#include "QImageCanvas.h"

#include <QPainter>

#include <cmath>

namespace barcodestest {

QImageCanvas::QImageCanvas(double widthMm, double heightMm, double pixelsPerMm, double marginMm)
    : m_pixelsPerMm(pixelsPerMm)
    , m_margin(marginMm)
{
    // Needs the scale and margin set by the initialisers above. The margin counts twice, once per
    // side.
    m_image = QImage(toPixels(widthMm + 2 * marginMm), toPixels(heightMm + 2 * marginMm), QImage::Format_Grayscale8);
    m_image.fill(Qt::white);
}

int QImageCanvas::toPixels(double mm) const
{
    return static_cast<int>(std::lround(mm * m_pixelsPerMm));
}

void QImageCanvas::drawRect(int, double x, double y, double width, double height, double)
{
    // Both edges are rounded on their own so that adjacent elements never overlap or part.
    const int left = toPixels(x + m_margin);
    // At 10 pixels per mm without margin, x 0.33 and width 0.33 give edges 3 and 7, so a neighbour
    // at 0.66 starts at 7.
    const int right = toPixels(x + width + m_margin);
    const int top = toPixels(y + m_margin);
    const int bottom = toPixels(y + height + m_margin);
    QPainter painter(&m_image);
    painter.fillRect(QRect(left, top, right - left, bottom - top), Qt::black);
}

QImage renderGenerator(const BarcodesLib::IGenerator& generator, const BarcodesLib::ITextMeasurement& measurement,
                       double pixelsPerMm, double marginMm)
{
    // Sizing and drawing share one measurer, otherwise the text layout could disagree with the
    // image size.
    const BarcodesLib::Size size = generator.size(&measurement);
    QImageCanvas canvas(size.width, size.height, pixelsPerMm, marginMm);
    generator.draw(&canvas, &measurement, {0, 0});
    return canvas.image();
}

} // namespace barcodestest
