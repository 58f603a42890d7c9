#include "pdf/backend/Deflater.h"

#include "toolbox/error/Error.h"

#include <limits>

#include <zlib.h>

namespace pdf::backend {

struct Deflater::Stream
{
    z_stream z{};
};

Deflater::Deflater() : m_stream(new Stream)
{
    // A small hash table: pages are a few kilobytes, and zlib clears the table on every reset.
    if (deflateInit2(&m_stream->z, Z_BEST_SPEED, Z_DEFLATED, 15, 5, Z_DEFAULT_STRATEGY) != Z_OK) {
        delete m_stream;
        throw toolbox::error::exception("Cannot set up the compression of page content.");
    }
}

Deflater::~Deflater()
{
    deflateEnd(&m_stream->z);
    delete m_stream;
}

const std::vector<unsigned char>& Deflater::compress(const char* data, std::size_t size)
{
    if (size > std::numeric_limits<uInt>::max() / 2)
        throw toolbox::error::exception("The content of a page is too large.");
    z_stream& z = m_stream->z;
    deflateReset(&z);
    m_buffer.resize(deflateBound(&z, static_cast<uLong>(size)));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = static_cast<uInt>(size);
    z.next_out = m_buffer.data();
    z.avail_out = static_cast<uInt>(m_buffer.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        throw toolbox::error::exception("Cannot compress the page content.");
    m_buffer.resize(m_buffer.size() - z.avail_out);
    return m_buffer;
}

} // namespace pdf::backend
