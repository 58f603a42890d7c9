#pragma once

#include "pdf/PDFPageBase.h"

#include <array>

namespace pdf::backend {

class Document;

// A page of a qpdf document. Its boxes, rotation and annotation flag are read once
// (initialize) and kept; a page whose initialisation failed is tried again on the next access.
class Page : public pdf::PDFPageBase
{
public:
    Page(Document* document, std::size_t index);

    void preload() const override;
    RectTemplate<double> getBox(ePageBoxType type) const override;
    int getRotation() const override;
    double getRastersWeight() const override;
    bool hasAnnotations() const override;

    // Reads the page record. Throws toolbox::error::exception:
    // "PDF is illformed, page <i> has no object dictionary",
    // "Page rotation angle has incorrect value, <r>",
    // "Page MediaBox is empty, it probably means page dictionary has been malformed and does
    // not have MediaBox key."
    void initialize() const;

private:
    Document* m_document;
    mutable int m_rotation = 0;
    mutable std::array<RectTemplate<double>, 5> m_boxes{};
    mutable double m_rasterWeight = -1;
    mutable bool m_hasAnnotations = false;
    mutable bool m_initialised = false;
};

} // namespace pdf::backend
