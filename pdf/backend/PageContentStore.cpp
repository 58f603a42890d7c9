#include "pdf/backend/PageContentStore.h"

#include "toolbox/error/Error.h"

#include <qpdf/Pipeline.hh>

#include <limits>
#include <stdexcept>

#include <unistd.h>
#include <zlib.h>

namespace pdf::backend {

// One zlib stream reset for every page: setting one up per page would cost more than the
// compression of a typical page.
struct PageContentStore::Deflater
{
    z_stream stream{};
    std::vector<unsigned char> buffer;

    Deflater()
    {
        if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK)
            throw toolbox::error::exception("Cannot set up the compression of page content.");
    }
    ~Deflater() { deflateEnd(&stream); }

    const std::vector<unsigned char>& compress(const std::string& content)
    {
        deflateReset(&stream);
        buffer.resize(deflateBound(&stream, static_cast<uLong>(content.size())));
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
        stream.avail_in = static_cast<uInt>(content.size());
        stream.next_out = buffer.data();
        stream.avail_out = static_cast<uInt>(buffer.size());
        if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
            throw toolbox::error::exception("Cannot compress the page content.");
        buffer.resize(buffer.size() - stream.avail_out);
        return buffer;
    }
};

PageContentStore::PageContentStore()
    : m_deflater(std::make_unique<Deflater>())
    , m_file(std::tmpfile())
    , m_filter(QPDFObjectHandle::newName("/FlateDecode"))
{
    if (!m_file)
        throw toolbox::error::exception("Cannot create a temporary file for the page content.");
}

PageContentStore::~PageContentStore()
{
    std::fclose(m_file);
}

PageContentStore::Extent PageContentStore::append(const std::string& content)
{
    if (content.size() > std::numeric_limits<uInt>::max() / 2)
        throw toolbox::error::exception("The content of a page is too large.");
    const std::vector<unsigned char>& data = m_deflater->compress(content);
    if (std::fwrite(data.data(), 1, data.size(), m_file) != data.size())
        throw toolbox::error::exception("Cannot write the page content to a temporary file.");
    const Extent extent{m_end, static_cast<std::uint32_t>(data.size())};
    m_end += data.size();
    m_unflushed = true;
    return extent;
}

QPDFObjectHandle PageContentStore::newStream(const std::shared_ptr<PageContentStore>& store,
                                             QPDF& document, const std::string& content)
{
    const Extent extent = store->append(content);
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&document);
    const auto number = static_cast<std::size_t>(stream.getObjectID());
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
    if (number >= m_extents.size() || m_extents[number].size == 0)
        throw std::runtime_error("no stored content for object " + id.unparse());
    if (m_unflushed) {
        if (std::fflush(m_file) != 0)
            throw std::runtime_error("cannot write the temporary page content file");
        m_unflushed = false;
    }
    const Extent extent = m_extents[number];
    std::vector<unsigned char> data(extent.size);
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t got = ::pread(fileno(m_file), data.data() + done, data.size() - done,
                                    static_cast<off_t>(extent.offset + done));
        if (got <= 0)
            throw std::runtime_error("cannot read the temporary page content file");
        done += static_cast<std::size_t>(got);
    }
    pipeline->write(data.data(), data.size());
    pipeline->finish();
}

} // namespace pdf::backend
