#pragma once

#include "pdf/IPDFOStream.h"

namespace pdf {

// Backend-neutral part of the writer: page placement and tiling in terms of addPageFreeform.
// A backend implements every other operation.
class PDFOStreamBase : public IPDFOStream
{
public:
    // Fits the source rectangle of the page into the target rectangle, clipped to it.
    void addPage(const OStreamPageParams& params) override;
    // The page's displayed trim box into the target rectangle, once or tiled.
    void addImage(const OStreamImageParams& params) override;
};

} // namespace pdf
