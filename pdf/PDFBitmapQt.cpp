/*
 * Serves pixels and size from one held QImage, so the three answers always agree.
 */
#include "pdf/PDFBitmapQt.h"

namespace pdf {

PDFBitmapQt::PDFBitmapQt(const QImage& image) : m_image(image) {}

const QImage& PDFBitmapQt::getImage()
{
    return m_image;
}

int PDFBitmapQt::width()
{
    return m_image.width();
}

int PDFBitmapQt::height()
{
    return m_image.height();
}

} // namespace pdf
