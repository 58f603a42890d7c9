#pragma once

#include "pdf/IPDFPage.h"

#include <atomic>

namespace pdf {

class PDFDocumentBase;

// Backend-neutral part of a page: the owning document (not owned) and the page index.
class PDFPageBase : public IPDFPage
{
public:
    PDFPageBase(PDFDocumentBase* document, std::size_t index);

    const IPDFDocument* document() const override;
    IPDFDocument* document() override;
    std::size_t pageIndex() const override;

    // The document renumbers its pages after an insertion or removal.
    void setPageIndex(std::size_t index);

protected:
    PDFDocumentBase* documentBase() const { return m_document; }

private:
    PDFDocumentBase* m_document;
    std::atomic<std::size_t> m_index;
};

} // namespace pdf
