#include "pdf/backend/Deflater.h"

#include "toolbox/error/Error.h"

#include <limits>

#include <libdeflate.h>

namespace pdf::backend {

namespace {

// Level 1 is the fastest; page content is plain text of numbers and operators, on which the
// higher levels gain little for their time.
constexpr int compressionLevel = 1;

} // namespace

Deflater::Deflater() : m_compressor(libdeflate_alloc_compressor(compressionLevel))
{
    if (!m_compressor)
        throw toolbox::error::exception("Cannot set up the compression of page content.");
}

Deflater::~Deflater()
{
    libdeflate_free_compressor(m_compressor);
}

const std::vector<unsigned char>& Deflater::compress(const char* data, std::size_t size)
{
    compressInto(data, size, m_buffer);
    return m_buffer;
}

void Deflater::compressInto(const char* data, std::size_t size, std::vector<unsigned char>& out)
{
    if (size > std::numeric_limits<unsigned int>::max() / 2)
        throw toolbox::error::exception("The content of a page is too large.");
    out.resize(libdeflate_zlib_compress_bound(m_compressor, size));
    const std::size_t written = libdeflate_zlib_compress(m_compressor, data, size, out.data(), out.size());
    if (written == 0)
        throw toolbox::error::exception("Cannot compress the page content.");
    out.resize(written);
}

} // namespace pdf::backend
