#pragma once

#include "barcodes/ICanvas.h"
#include "barcodes/IGenerator.h"
#include "barcodes/ITextMeasurement.h"

#include <QImage>

namespace barcodestest {

// Paints rectangles black on white at a fixed resolution; text is left out (decoders do not
// read it). Coordinates are mm with a margin added on every side.
class QImageCanvas : public BarcodesLib::ICanvas
{
public:
    QImageCanvas(double widthMm, double heightMm, double pixelsPerMm, double marginMm);

    void drawText(const std::string&, const BarcodesLib::Point&, const BarcodesLib::CanvasFont&, int, int,
                  double) override
    {
    }
    void drawRect(int kind, double x, double y, double width, double height, double widthAdjustment) override;

    const QImage& image() const { return m_image; }

private:
    int toPixels(double mm) const;

    QImage m_image;
    double m_pixelsPerMm;
    double m_margin;
};

// Renders a generator at `pixelsPerMm` with `marginMm` of quiet zone on every side.
QImage renderGenerator(const BarcodesLib::IGenerator& generator, const BarcodesLib::ITextMeasurement& measurement,
                       double pixelsPerMm, double marginMm);

} // namespace barcodestest
