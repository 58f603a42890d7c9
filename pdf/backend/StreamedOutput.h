#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pdf::backend {

class Deflater;
class PieceHasher;
class TemporaryFile;

// An output file written as its pages end, so that memory does not grow with the page count.
// Each finished page's dictionary and content stream (Flate-compressed) go at once into an
// unnamed temporary file, which the system removes when the output goes, whatever becomes of
// the run. The objects that pages share (resources, forms, images, colour spaces, the catalog
// with its optional content, the information dictionary) stay in the run's qpdf document and
// are written after the pages by save(), followed by the page tree and a cross-reference
// stream. Objects are numbered in the order they are first named; streams without a
// filter are Flate-compressed, others written as they are. Used by the one thread that writes
// the run.
class StreamedOutput
{
public:
    // `document` is the run's document; its catalog, page tree root and information dictionary
    // become the file's (the page tree lists the pages added here, none of the document's).
    // Throws toolbox::error::exception when no temporary file can be made.
    explicit StreamedOutput(std::shared_ptr<QPDF> document);
    ~StreamedOutput();

    StreamedOutput(const StreamedOutput&) = delete;
    StreamedOutput& operator=(const StreamedOutput&) = delete;

    // Objects of the document that, within the one page or form written, stand for objects the
    // file holds already (forms of addForm): named by those numbers and never written themselves.
    using StandIns = std::vector<std::pair<QPDFObjGen, int>>;

    // Writes one page: the entries of `dictionary` (a direct dictionary; its objects are the
    // document's), "Parent", and "Contents" with `content` unless it is null. Throws
    // toolbox::error::exception when the temporary file cannot take it (the page is left out).
    void addPage(QPDFObjectHandle dictionary, const std::string* content);
    // The same with the content already Flate-compressed.
    void addPage(QPDFObjectHandle dictionary, const std::vector<unsigned char>* compressed,
                 const StandIns& standIns = {});

    // Writes a Form XObject at once: the entries of `dictionary` (a direct dictionary) and the
    // Flate-compressed `compressed`. Returns its object number, which only stand-ins name: the
    // document keeps nothing of it. Throws like addPage.
    int addForm(QPDFObjectHandle dictionary, const std::vector<unsigned char>& compressed,
                const StandIns& standIns = {});

    std::size_t pageCount() const { return m_pages.size(); }

    // Writes the file to `path` through a temporary file in the same folder that replaces the
    // target only on success. Throws std::runtime_error "Can't open file <path>" or
    // toolbox::error::exception "Failed to save file '<path>': <reason>"; may be called again.
    void save(const std::string& path);

private:
    int allocate();
    int numberOf(QPDFObjectHandle object);
    void writeValue(std::string& out, QPDFObjectHandle value, bool top, int depth);
    // A stream object's dictionary (`dictionary`'s entries but its length and, when
    // compressing, its filter, then `entries` as text) and data; the caller wrote "n 0 obj".
    void writeStream(std::string& out, QPDFObjectHandle dictionary, const std::string& entries,
                     const char* data, std::size_t size, bool compress, bool compressed = false);
    void addPage(QPDFObjectHandle dictionary, const char* data, std::size_t size, bool compress,
                 const StandIns& standIns);
    // Adds m_buffer at the end of the page part and returns where it starts there. The page part
    // reaches its file (and its hash) in pieces of some hundred pages, one write each, the last
    // one the output only; throws like addPage when a piece cannot be written, after which every
    // page and save() throw the same.
    std::uint64_t appendBuffer();
    void writePending();
    // Long objects hand what `out` holds to `flush` as they go and clear it.
    void writeSharedObject(std::string& out, QPDFObjGen id, const std::function<void()>& flush);

    std::shared_ptr<QPDF> m_document;
    std::unique_ptr<Deflater> m_deflater;
    std::unique_ptr<TemporaryFile> m_pagesFile;
    std::uint64_t m_pagesSize = 0;
    // Hashes the file's head and page part as they are written, so that save() need not read
    // them for the identifier; the first save() takes its hash.
    std::unique_ptr<PieceHasher> m_pagesHash;
    // By object number: where the object starts in the page part, plus 1; 0 for the others.
    // Deques: a long run's tables grow without being copied.
    std::deque<std::uint64_t> m_pageOffsets;
    std::map<QPDFObjGen, int> m_numbers;
    // Shared objects in the order they were named; all are written by save().
    std::vector<QPDFObjGen> m_named;
    std::deque<int> m_pages;
    QPDFObjGen m_pageTree;
    std::string m_buffer;
    // The end of the page part, not yet in its file.
    std::string m_pending;
    // Why a piece of the page part could not be written; empty while all could.
    std::string m_writeError;
    // Those of the page or form being written.
    const StandIns* m_standIns = nullptr;
};

} // namespace pdf::backend
