#include "pdf/backend/FormPages.h"

#include "toolbox/error/Error.h"

namespace pdf::backend {

const IPDFDocument* FormPage::document() const
{
    return m_document;
}

IPDFDocument* FormPage::document()
{
    return m_document;
}

const void* FormPage::owner() const
{
    return m_document->owner();
}

std::shared_ptr<IPDFPage> FormPages::page(std::size_t index) const
{
    if (index >= m_pages.size())
        throw toolbox::error::exception("Requested page index is out of bounds");
    return m_pages[index];
}

void FormPages::insertPageAtIndex(std::shared_ptr<IPDFPage>, int)
{
    throw toolbox::error::exception("The pages a writer wrote as forms take no other pages.");
}

void FormPages::removePageAtIndex(std::size_t)
{
    throw toolbox::error::exception("The pages a writer wrote as forms take no other pages.");
}

void FormPages::add(const RectTemplate<double>& box, QPDFObjectHandle form)
{
    m_pages.push_back(std::make_shared<FormPage>(this, m_pages.size(), box, std::move(form)));
}

} // namespace pdf::backend
