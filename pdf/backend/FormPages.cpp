/*
 * Appends entries and turns an entry back into a page on request, looking up its box by index and
 * handing the page a copy. Pages keep a plain pointer to their collection, which must outlive
 * them, and answer owner queries through it.
 */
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
    const Entry& entry = m_pages[index];
    // Two calls for one index give two separate page objects.
    return std::make_shared<FormPage>(const_cast<FormPages*>(this), index, m_boxes[entry.box], int(entry.form));
}

void FormPages::insertPageAtIndex(std::shared_ptr<IPDFPage>, int)
{
    throw toolbox::error::exception("The pages a writer wrote as forms take no other pages.");
}

void FormPages::removePageAtIndex(std::size_t)
{
    throw toolbox::error::exception("The pages a writer wrote as forms take no other pages.");
}

void FormPages::add(const RectTemplate<double>& box, int form)
{
    // Runs have a page size or two: one of the boxes met last is almost always the one.
    std::size_t found = m_boxes.size();
    // Compares at most the last eight boxes, newest first: with 20 boxes, indices 19 down to 12.
    // An older equal box is stored again, which costs memory only.
    for (std::size_t i = m_boxes.size(); i-- > 0 && m_boxes.size() - i <= 8;)
        if (m_boxes[i] == box) {
            found = i;
            break;
        }
    if (found == m_boxes.size())
        m_boxes.push_back(box);
    m_pages.push_back({std::uint32_t(form), std::uint32_t(found)});
}

} // namespace pdf::backend
