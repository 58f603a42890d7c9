#pragma once

#include "pdf/IPDFDocument.h"
#include "pdf/RectTemplate.h"
#include "pdf/ScanStats.h"

#include <mutex>
#include <vector>

namespace pdf {

class PDFPageBase;

// Backend-neutral part of a document: id, page placeholders, page scan and the PDF standard.
//
// Two locks: mutex() is the public lock that callers take through NamedLock; backendMutex() is
// a private, recursive lock that the document's own code holds around its state and every call
// into the PDF library. Code holding the backend lock never takes mutex(), so a holder of
// mutex() can always use the document.
class PDFDocumentBase : public IPDFDocument
{
public:
    PDFDocumentBase();
    ~PDFDocumentBase() override;

    std::string documentId() override;
    std::size_t pageCount() const override;
    std::shared_ptr<IPDFPage> page(std::size_t index) const override;
    std::string pdfStandard() const override;
    std::mutex& mutex() override;
    bool allPagesScanned() const override;
    ScanStats& scanStats() override;
    bool scanNextNPages(int n) const override;

    // Resizes the placeholder list: page objects are released from the end, empty entries
    // appended.
    virtual void resetPagePlaceholders(std::size_t count);
    // Makes the backend's page object for `index` into `placeholder`.
    virtual void initializePagePointer(std::shared_ptr<PDFPageBase>& placeholder,
                                       std::size_t index) const = 0;

    std::recursive_mutex& backendMutex() const { return m_backendMutex; }

protected:
    // The XMP packet as pdfStandard reads it: readXMPData decoded through the stream's filters.
    // The base hands out readXMPData unchanged.
    virtual void readXMPPacket(std::vector<std::uint8_t>& out) const;

    // Records one page in the statistics against the reference trim box.
    static void scanPage(std::size_t position, ScanStats& statistics, const IPDFPage& page,
                         const RectTemplate<double>& reference);

    std::vector<std::shared_ptr<PDFPageBase>>& pagePlaceholders() const { return m_pages; }

private:
    mutable std::recursive_mutex m_backendMutex;
    std::mutex m_mutex;
    std::string m_id;
    mutable int m_scanCursor = 0;
    mutable ScanStats m_scanStats;
    mutable std::vector<std::shared_ptr<PDFPageBase>> m_pages;
};

} // namespace pdf
