/*
 * Holds a page's link to its document and its current index, which can change later through
 * setPageIndex.
 */
#include "pdf/PDFPageBase.h"

#include "pdf/PDFDocumentBase.h"

namespace pdf {

PDFPageBase::PDFPageBase(PDFDocumentBase* document, std::size_t index)
    : m_document(document), m_index(index)
{
}

const IPDFDocument* PDFPageBase::document() const
{
    return m_document;
}

IPDFDocument* PDFPageBase::document()
{
    // Goes through the const overload, so both return the same pointer.
    return const_cast<IPDFDocument*>(static_cast<const PDFPageBase*>(this)->document());
}

std::size_t PDFPageBase::pageIndex() const
{
    return m_index.load();
}

void PDFPageBase::setPageIndex(std::size_t index)
{
    m_index.store(index);
}

} // namespace pdf
