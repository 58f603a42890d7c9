#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace pdf::backend {

// An unnamed temporary file: it has no name from the start, so the system removes it when it is
// closed, also when the process dies. Blocks are written and read at given offsets, so a failed
// write leaves nothing that a later one depends on.
class TemporaryFile
{
public:
    // Throws toolbox::error::exception "Cannot create a temporary file for the page content."
    TemporaryFile();
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Throws toolbox::error::exception "Cannot write the page content to a temporary file."
    void write(std::uint64_t offset, const void* data, std::size_t size);
    // Throws std::runtime_error when the block cannot be read whole.
    void read(std::uint64_t offset, void* data, std::size_t size) const;

private:
    std::FILE* m_file;
};

} // namespace pdf::backend
