/*
 * Keeps compressed stream data in one append-only file and hands it back when qpdf asks for it.
 * Creating a stream appends its bytes, records where they lie under the stream's object number,
 * and makes the store the stream's data provider. Reading later looks up that number and copies
 * the range into qpdf's pipeline. The file and the table must therefore live as long as any
 * stream, which the shared pointer given to each stream ensures.
 */
#include "pdf/backend/PageContentStore.h"

#include "pdf/backend/Deflater.h"
#include "pdf/backend/TemporaryFile.h"
#include "toolbox/error/Error.h"

#include <qpdf/Pipeline.hh>

#include <stdexcept>

namespace pdf::backend {

PageContentStore::PageContentStore()
    : m_deflater(std::make_unique<Deflater>())
    , m_file(std::make_unique<TemporaryFile>())
    , m_filter(QPDFObjectHandle::newName("/FlateDecode"))
{
}

// Defined here because deleting the unique_ptr members needs the complete types Deflater and
// TemporaryFile.
PageContentStore::~PageContentStore() = default;

PageContentStore::Extent PageContentStore::append(const std::string& content)
{
    const std::vector<unsigned char>& data = m_deflater->compress(content.data(), content.size());
    return appendCompressed(data.data(), data.size());
}

PageContentStore::Extent PageContentStore::appendCompressed(const unsigned char* data, std::size_t size)
{
    // The end moves only after the write succeeds, so a write that throws leaves no gap and the
    // next append starts at the same offset. From an end of 0, 300 bytes give the extent 0, 300
    // and a new end of 300.
    m_file->write(m_end, data, size);
    const Extent extent{m_end, static_cast<std::uint32_t>(size)};
    m_end += size;
    return extent;
}

QPDFObjectHandle PageContentStore::newStream(const std::shared_ptr<PageContentStore>& store,
                                             QPDF& document, const std::string& content)
{
    return newStream(store, document, store->append(content));
}

QPDFObjectHandle PageContentStore::newCompressedStream(const std::shared_ptr<PageContentStore>& store,
                                                       QPDF& document,
                                                       const std::vector<unsigned char>& compressed)
{
    return newStream(store, document, store->appendCompressed(compressed.data(), compressed.size()));
}

QPDFObjectHandle PageContentStore::newStream(const std::shared_ptr<PageContentStore>& store,
                                             QPDF& document, Extent extent)
{
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&document);
    const auto number = static_cast<std::size_t>(stream.getObjectID());
    // Grows by half beyond what is needed, so that rising object numbers seldom reallocate: number
    // 100 resizes to 151. Slots of objects that are not streams of this store keep size 0.
    if (store->m_extents.size() <= number)
        store->m_extents.resize(number + 1 + number / 2);
    store->m_extents[number] = extent;
    // The shared name is never changed, so every stream may hold it.
    stream.replaceStreamData(store, store->m_filter, QPDFObjectHandle::newNull());
    return stream;
}

void PageContentStore::provideStreamData(QPDFObjGen const& id, Pipeline* pipeline)
{
    const auto number = static_cast<std::size_t>(id.getObj());
    // Size 0 marks a number without a recorded extent, so data appended with no bytes is refused
    // here too.
    if (number >= m_extents.size() || m_extents[number].size == 0)
        throw std::runtime_error("no stored content for object " + id.unparse());
    const Extent extent = m_extents[number];
    std::vector<unsigned char> data(extent.size);
    m_file->read(extent.offset, data.data(), data.size());
    pipeline->write(data.data(), data.size());
    pipeline->finish();
}

} // namespace pdf::backend
