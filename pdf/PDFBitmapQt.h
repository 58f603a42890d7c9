#pragma once

#include "pdf/IPDFBitmap.h"

#include <QImage>

namespace pdf {

// A bitmap over an implicitly shared copy of a QImage: changing the source image afterwards
// does not change the bitmap.
class PDFBitmapQt : public IPDFBitmap
{
public:
    explicit PDFBitmapQt(const QImage& image);

    const QImage& getImage() override;
    int width() override;
    int height() override;

private:
    QImage m_image;
};

} // namespace pdf
