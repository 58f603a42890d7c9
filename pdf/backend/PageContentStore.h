#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pdf::backend {

class Deflater;
class TemporaryFile;

// Content streams of an output document (its finished pages, the forms of placed pages), kept
// out of memory: each is compressed (Flate) into one unnamed temporary file in the program's
// temporary folder (TemporaryFile) and read back through this provider when qpdf writes or
// decodes the stream. The file has no name from the start, so the system removes it when the
// store goes, also when a run fails, is abandoned or the process dies. The streams hold the store; it is used on the thread that uses their
// document.
class PageContentStore : public QPDFObjectHandle::StreamDataProvider
{
public:
    // Throws toolbox::error::exception "Cannot create a temporary file for the page content in
    // '<folder>': <reason>." (TemporaryFile).
    PageContentStore();
    ~PageContentStore() override;

    PageContentStore(const PageContentStore&) = delete;
    PageContentStore& operator=(const PageContentStore&) = delete;

    // A new stream of `document` ("Filter" /FlateDecode) whose data is `content` compressed
    // into the store's file. Throws toolbox::error::exception "Cannot write the page content to
    // a temporary file in '<folder>': <reason>." when the file cannot take it.
    static QPDFObjectHandle newStream(const std::shared_ptr<PageContentStore>& store,
                                      QPDF& document, const std::string& content);

    // The same with `compressed` already Flate-compressed.
    static QPDFObjectHandle newCompressedStream(const std::shared_ptr<PageContentStore>& store,
                                                QPDF& document, const std::vector<unsigned char>& compressed);

    // Writes the compressed data of the stream `id`; throws std::runtime_error when it cannot
    // be read back.
    void provideStreamData(QPDFObjGen const& id, Pipeline* pipeline) override;

private:
    struct Extent
    {
        std::uint64_t offset = 0;
        std::uint32_t size = 0;
    };

    Extent append(const std::string& content);
    Extent appendCompressed(const unsigned char* data, std::size_t size);
    static QPDFObjectHandle newStream(const std::shared_ptr<PageContentStore>& store, QPDF& document,
                                      Extent extent);

    std::unique_ptr<Deflater> m_deflater;
    std::unique_ptr<TemporaryFile> m_file;
    std::uint64_t m_end = 0;
    // By object number of the stream (numbers of an output grow with its pages).
    std::vector<Extent> m_extents;
    QPDFObjectHandle m_filter;
};

} // namespace pdf::backend
