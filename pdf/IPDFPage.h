#pragma once

#include "pdf/PageBoxType.h"
#include "pdf/RectTemplate.h"

#include <cstddef>

namespace pdf {

class IPDFDocument;

// One page of a document (held by std::shared_ptr). A page does not own its document; it is
// valid while the document lives. Geometry in points, y up.
class IPDFPage
{
public:
    virtual ~IPDFPage() = default;

    virtual const IPDFDocument* document() const = 0;
    virtual IPDFDocument* document() = 0;
    // Reads the page's boxes and rotation now; throws toolbox::error::exception for a page
    // whose dictionary is malformed (see the backend's page).
    virtual void preload() const = 0;
    // 0-based; changes when pages are inserted or removed before this one.
    virtual std::size_t pageIndex() const = 0;
    // The box as stored in the page (inherited values apply; missing boxes fall back:
    // Trim, Bleed and Art to the CropBox, the CropBox to the MediaBox).
    virtual RectTemplate<double> getBox(ePageBoxType type) const = 0;
    // Degrees, one of 0, 90, 180, 270.
    virtual int getRotation() const = 0;
    // Sum over the page's images (in forms too) of max(w, W) × max(h, H): placed size in points
    // against pixel size. 0 for a page without images.
    virtual double getRastersWeight() const = 0;
    // True when the page's own dictionary has a non-empty "Annots" array.
    virtual bool hasAnnotations() const = 0;
};

} // namespace pdf
