/*
 * Keeps a document's page list, id and scan progress, while the backend supplies the page objects.
 * page() fills an empty slot through initializePagePointer on the first request and returns that
 * same object afterwards. scanNextNPages continues from m_scanCursor and passes each page to
 * scanPage, which files it by annotations and by size relative to the first page. Scanning can
 * thus run in batches, with the results gathering in m_scanStats.
 */
#include "pdf/PDFDocumentBase.h"

#include "pdf/PDFPageBase.h"
#include "pdf/PageGeometry.h"

#include <atomic>
#include <cmath>
#include <stdexcept>

namespace pdf {

namespace {

std::atomic<std::uint64_t> documentCounter{0};

constexpr double scanTolerance = 0.01;

} // namespace

PDFDocumentBase::PDFDocumentBase() = default;

PDFDocumentBase::~PDFDocumentBase() = default;

std::string PDFDocumentBase::documentId()
{
    std::lock_guard<std::recursive_mutex> lock(m_backendMutex);
    // Numbers follow the order of first calls, not of creation; the first document asked gets
    // document_1.
    if (m_id.empty())
        m_id = "document_" + std::to_string(++documentCounter);
    return m_id;
}

std::size_t PDFDocumentBase::pageCount() const
{
    std::lock_guard<std::recursive_mutex> lock(m_backendMutex);
    return m_pages.size();
}

std::shared_ptr<IPDFPage> PDFDocumentBase::page(std::size_t index) const
{
    std::lock_guard<std::recursive_mutex> lock(m_backendMutex);
    if (index >= m_pages.size())
        throw std::runtime_error("Requested page index is out of bounds");
    auto& placeholder = m_pages[index];
    if (!placeholder)
        initializePagePointer(placeholder, index);
    return placeholder;
}

std::mutex& PDFDocumentBase::mutex()
{
    return m_mutex;
}

bool PDFDocumentBase::allPagesScanned() const
{
    std::lock_guard<std::recursive_mutex> lock(m_backendMutex);
    // A document without pages counts as scanned (0 <= 0), which keeps scanNextNPages from
    // requesting page 0.
    return m_pages.size() <= static_cast<std::size_t>(m_scanCursor);
}

ScanStats& PDFDocumentBase::scanStats()
{
    return m_scanStats;
}

bool PDFDocumentBase::scanNextNPages(int n) const
{
    // allPagesScanned, pageCount and page lock again below, so this mutex has to be recursive.
    std::lock_guard<std::recursive_mutex> lock(m_backendMutex);
    if (allPagesScanned())
        return true;
    if (n < 0)
        n = static_cast<int>(std::min<std::size_t>(pageCount(), INT32_MAX));
    if (n <= 0)
        return true;

    const RectTemplate<double> reference = effectivePageBox(*page(0)).first;
    for (int scanned = 0; scanned < n && static_cast<std::size_t>(m_scanCursor) < pageCount();
         ++scanned) {
        scanPage(static_cast<std::size_t>(m_scanCursor), m_scanStats, *page(m_scanCursor),
                 reference);
        // Advanced only after scanPage returns, so a page that throws is still next in line.
        ++m_scanCursor;
    }
    return allPagesScanned();
}

void PDFDocumentBase::resetPagePlaceholders(std::size_t count)
{
    std::lock_guard<std::recursive_mutex> lock(m_backendMutex);
    m_pages.resize(count);
}

void PDFDocumentBase::readXMPPacket(std::vector<std::uint8_t>& out) const
{
    readXMPData(out);
}

void PDFDocumentBase::scanPage(std::size_t position, ScanStats& statistics, const IPDFPage& page,
                               const RectTemplate<double>& reference)
{
    const ScanStats::Entry entry{page.pageIndex(), position};
    if (page.hasAnnotations())
        statistics.withAnnotations.push_back(entry);

    const RectTemplate<double> trim = effectivePageBox(page).first;
    const double hr = reference.top - reference.bottom;
    const double wr = reference.right - reference.left;
    const double hp = trim.top - trim.bottom;
    const double wp = trim.right - trim.left;
    if (hr == 0 || hp == 0)
        return;
    if (std::fabs(hp - hr) < scanTolerance && std::fabs(wp - wr) < scanTolerance)
        return;
    // Against a reference 100 wide and 200 high, a 50 by 100 page gives 100 * 0.5 - 50 = 0, the
    // same proportions; a 60 by 100 page is off by 10.
    if (std::fabs(hp * (wr / hr) - wp) < scanTolerance)
        statistics.sameProportions.push_back(entry);
    else
        statistics.otherProportions.push_back(entry);
}

} // namespace pdf
