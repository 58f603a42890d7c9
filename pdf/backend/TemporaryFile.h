#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace pdf::backend {

// An unnamed temporary file (mode 0600) in the program's temporary folder
// (toolbox::platform::temporaryFolder, so $TMPDIR when set): it has no name from the start, so
// the system removes it when it is closed, also when the process dies. Blocks are written and
// read at given offsets, so a failed write leaves nothing that a later one depends on.
class TemporaryFile
{
public:
    // Throws toolbox::error::exception "Cannot create a temporary file for the page content in
    // '<folder>': <system's reason>."
    TemporaryFile();
    explicit TemporaryFile(const std::filesystem::path& folder);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Throws toolbox::error::exception "Cannot write the page content to a temporary file in
    // '<folder>': <system's reason>." (a full folder: "No space left on device").
    void write(std::uint64_t offset, const void* data, std::size_t size);
    // Throws std::runtime_error when the block cannot be read whole.
    void read(std::uint64_t offset, void* data, std::size_t size) const;

    const std::filesystem::path& folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
    int m_fd = -1;
};

} // namespace pdf::backend
