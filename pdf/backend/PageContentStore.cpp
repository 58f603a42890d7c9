#include "pdf/backend/PageContentStore.h"

#include "pdf/backend/Deflater.h"
#include "toolbox/error/Error.h"

#include <qpdf/Pipeline.hh>

#include <stdexcept>

#include <unistd.h>

namespace pdf::backend {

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
    const std::vector<unsigned char>& data = m_deflater->compress(content.data(), content.size());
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
