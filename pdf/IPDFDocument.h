#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pdf {

class IPDFPage;
class IPDFDocumentColorManager;
struct ScanStats;

// A PDF document (held by std::shared_ptr). Errors are toolbox::error::exception (fatal false)
// unless an operation names std::runtime_error.
class IPDFDocument
{
public:
    virtual ~IPDFDocument() = default;

    // "document_" and a number unique in the process; fixed on the first call.
    virtual std::string documentId() = 0;
    // The path or name given at load; empty for a new document.
    virtual std::string getFilename() const = 0;
    virtual std::size_t pageCount() const = 0;
    // The same page object on every call. std::runtime_error "Requested page index is out of
    // bounds" when index >= pageCount().
    virtual std::shared_ptr<IPDFPage> page(std::size_t index) const = 0;
    // Copies `page` (of another document) in at `index`; `index` == pageCount() appends.
    virtual void insertPageAtIndex(std::shared_ptr<IPDFPage> page, int index) = 0;
    virtual void removePageAtIndex(std::size_t index) = 0;
    // The information dictionary's value as raw bytes cut at the first zero byte; empty when
    // the key or the dictionary is missing.
    virtual std::string getValueFromInfoDictionary(const std::string& key) const = 0;
    // The catalog's Metadata stream, raw (still encoded); `out` is emptied when there is none.
    virtual void readXMPData(std::vector<std::uint8_t>& out) const = 0;
    // Made with the document, owned by it.
    virtual std::shared_ptr<IPDFDocumentColorManager> getColorManager() = 0;
    // The ISO standard the file declares ("PDF/X-4", "PDF/A-2.B"), empty when none.
    virtual std::string pdfStandard() const = 0;
    // The lock callers take (through NamedLock) where two threads meet on one document. No
    // operation of the document takes it itself, except the colour manager's scan at load.
    virtual std::mutex& mutex() = 0;
    virtual bool allPagesScanned() const = 0;
    virtual ScanStats& scanStats() = 0;
    // Scans up to n further pages (all when n < 0); true when every page has been scanned.
    virtual bool scanNextNPages(int n) const = 0;
};

} // namespace pdf
