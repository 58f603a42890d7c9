#pragma once

#include <QImage>
#include <QSizeF>

#include <memory>

namespace pdf {

class IPDFDocument;

// One cached placed file or artwork page (held by std::shared_ptr): the file as a PDF document
// and its raster previews. Implemented by the source-file cache above the model; the previews
// are handed out as copies (QImage shares its pixels), so a caller never holds a reference into
// the cache while another thread uses it. Errors of loading or rendering pass to the caller.
class ISourceProvider
{
public:
    virtual ~ISourceProvider() = default;

    virtual std::shared_ptr<IPDFDocument> document() = 0;
    // The base preview, rendered on first use.
    virtual QImage image() = 0;
    // The preview for a display scale: the base preview halved n - 1 times, n = 1 / scale.
    virtual QImage scaledImage(double scale) = 0;
    // The page's crop box as displayed, in points.
    virtual QSizeF size() = 0;
};

} // namespace pdf
