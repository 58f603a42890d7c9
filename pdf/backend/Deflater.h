#pragma once

#include <cstddef>
#include <vector>

struct libdeflate_compressor;

namespace pdf::backend {

// Flate compression (zlib format) of one buffer after another with libdeflate, which compresses
// page content several times faster than zlib's fastest level and a little smaller. One
// compressor is set up once and reused: setting one up per page would cost more than compressing
// a page. A Deflater is used by one thread at a time.
class Deflater
{
public:
    // Throws toolbox::error::exception when the compressor cannot be set up.
    Deflater();
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // The compressed bytes, valid until the next call. Throws toolbox::error::exception for
    // data too large for one call or a compression error.
    const std::vector<unsigned char>& compress(const char* data, std::size_t size);
    // The same into `out` (replacing its contents).
    void compressInto(const char* data, std::size_t size, std::vector<unsigned char>& out);

private:
    libdeflate_compressor* m_compressor;
    std::vector<unsigned char> m_buffer;
};

} // namespace pdf::backend
