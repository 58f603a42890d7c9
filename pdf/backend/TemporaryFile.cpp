/*
 * Opens a nameless file in a folder and moves blocks of bytes to and from it at offsets the caller
 * chooses. The constructor gets its descriptor from openUnnamed and throws if there is none, so
 * write, read and the destructor can rely on a valid m_fd. Both transfers loop until the whole
 * block has moved, and neither uses the file position, so blocks may come in any order.
 */
#include "pdf/backend/TemporaryFile.h"

#include "toolbox/error/Error.h"
#include "toolbox/platform/Folders.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace pdf::backend {

namespace {

std::string failure(const char* what, const std::filesystem::path& folder, int error)
{
    return std::string(what) + " in '" + folder.string() + "': " + std::strerror(error) + ".";
}

// A file that never has a name where the folder's file system allows it; elsewhere a private
// name removed at once.
int openUnnamed(const std::filesystem::path& folder)
{
    int fd = -1;
    do
        fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    while (fd < 0 && errno == EINTR);
    // These three errors are taken to mean that O_TMPFILE is unsupported here; any other goes back
    // with errno intact for the constructor's message.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    std::string pattern = (folder / "stubcraft-pages-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkostemp overwrites the XXXXXX in place, so it needs a writable, null-terminated buffer.
    name.push_back('\0');
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0 && ::unlink(name.data()) != 0) {
        // close may change errno, so the reason unlink failed is kept across it.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

} // namespace

TemporaryFile::TemporaryFile() : TemporaryFile(toolbox::platform::temporaryFolder()) {}

TemporaryFile::TemporaryFile(const std::filesystem::path& folder) : m_folder(folder), m_fd(openUnnamed(folder))
{
    if (m_fd < 0)
        throw toolbox::error::exception(failure("Cannot create a temporary file for the page content", m_folder, errno));
}

TemporaryFile::~TemporaryFile()
{
    ::close(m_fd);
}

void TemporaryFile::write(std::uint64_t offset, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    // pwrite may take only part of a block: if it takes 4 of 10 bytes, the next call sends the
    // other 6 at offset + 4.
    for (std::size_t done = 0; done < size;) {
        const ssize_t put = ::pwrite(m_fd, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            // A write that takes nothing has found no room.
            const int error = put == 0 ? ENOSPC : errno;
            throw toolbox::error::exception(failure("Cannot write the page content to a temporary file", m_folder, error));
        }
        done += static_cast<std::size_t>(put);
    }
}

void TemporaryFile::read(std::uint64_t offset, void* data, std::size_t size) const
{
    auto* bytes = static_cast<unsigned char*>(data);
    for (std::size_t done = 0; done < size;) {
        const ssize_t got = ::pread(m_fd, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the file ends inside the block; the caller's buffer may already be partly
        // filled by then.
        if (got <= 0)
            throw std::runtime_error("cannot read the temporary page content file");
        done += static_cast<std::size_t>(got);
    }
}

} // namespace pdf::backend
