#pragma once

#include <cstddef>
#include <vector>

namespace pdf::backend {

// Flate compression (zlib format, fastest level) of one buffer after another, with one zlib
// stream reset between them: setting one up per page would cost more than compressing a page.
class Deflater
{
public:
    // Throws toolbox::error::exception when zlib cannot be set up.
    Deflater();
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // The compressed bytes, valid until the next call. Throws toolbox::error::exception for
    // data too large for one call or a compression error.
    const std::vector<unsigned char>& compress(const char* data, std::size_t size);

private:
    struct Stream;
    Stream* m_stream;
    std::vector<unsigned char> m_buffer;
};

} // namespace pdf::backend
