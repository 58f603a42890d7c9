#pragma once

#include "pdf/IPDFDrawingContext.h"

#include <QImage>

#include <optional>

namespace pdf::backend {

// Renders pages into an image held in memory, through Poppler and the document's one-page
// copies (PageCopyCache). The image is QImage::Format_RGBA8888 with alpha and
// QImage::Format_BGR888 without; its pixels are undefined until the first clear.
//
// One thread at a time; it takes no lock of its own.
class DrawingContext : public pdf::IPDFDrawingContext
{
public:
    // A width or height below 1, or a size Qt cannot allocate, gives a context that draws
    // nothing: drawPage throws.
    DrawingContext(const SizeTemplate<int>& size, bool alpha);

    std::shared_ptr<IPDFBitmap> getBitmap() const override;
    // The colour's alpha counts only with alpha; without, the fill is opaque.
    void clear(const ColorRGB& color) override;
    // Composes the page over the current pixels: only what the page paints changes. Axis-aligned
    // transforms (translation, scaling per axis, quarter turns, mirrors) render exactly the
    // slice of the page that covers the image, offsets rounded to whole pixels; other transforms
    // render the covered part of the page at a matching resolution, at most a few times the
    // image's own pixel count, and draw it transformed. A transform that is singular or not
    // finite, or that scales the page beyond what can be rendered, draws nothing and is logged.
    //
    // Throws toolbox::error::exception "Failed to create CFX_DIBitmap." for a context without
    // pixels and "Page with index = <i>can not be loaded." when the page cannot be copied.
    void drawPage(std::shared_ptr<const IPDFPage> page, const Transform2D& transform) override;

    bool hasAlpha() const { return m_alpha; }

private:
    QImage m_image;
    bool m_alpha;
    // The opaque colour of every pixel since the last clear, while nothing is drawn over it.
    std::optional<QRgb> m_uniform;
};

} // namespace pdf::backend
