#include "pdf/backend/TemporaryFile.h"

#include "toolbox/error/Error.h"

#include <stdexcept>

#include <unistd.h>

namespace pdf::backend {

TemporaryFile::TemporaryFile() : m_file(std::tmpfile())
{
    if (!m_file)
        throw toolbox::error::exception("Cannot create a temporary file for the page content.");
}

TemporaryFile::~TemporaryFile()
{
    std::fclose(m_file);
}

void TemporaryFile::write(std::uint64_t offset, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t done = 0; done < size;) {
        const ssize_t put =
            ::pwrite(fileno(m_file), bytes + done, size - done, static_cast<off_t>(offset + done));
        if (put <= 0)
            throw toolbox::error::exception("Cannot write the page content to a temporary file.");
        done += static_cast<std::size_t>(put);
    }
}

void TemporaryFile::read(std::uint64_t offset, void* data, std::size_t size) const
{
    auto* bytes = static_cast<unsigned char*>(data);
    for (std::size_t done = 0; done < size;) {
        const ssize_t got =
            ::pread(fileno(m_file), bytes + done, size - done, static_cast<off_t>(offset + done));
        if (got <= 0)
            throw std::runtime_error("cannot read the temporary page content file");
        done += static_cast<std::size_t>(got);
    }
}

} // namespace pdf::backend
