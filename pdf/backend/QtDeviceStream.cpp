/*
 * Presents a QIODevice as a qpdf input source that keeps the read position itself. read() and
 * findAndSkipNextEOL() fetch bytes through readBlock(), which seeks the device to an explicit
 * offset first, so the device's own position means nothing between calls. seek() and rewind() only
 * change m_position.
 */
#include "pdf/backend/QtDeviceStream.h"

#include <cstdio>
#include <stdexcept>

namespace pdf::backend {

QtDeviceStream::QtDeviceStream(std::string name, std::unique_ptr<QIODevice> device)
    : m_name(std::move(name)), m_device(std::move(device))
{
}

QtDeviceStream::~QtDeviceStream() = default;

bool QtDeviceStream::readBlock(char* buffer, qint64 length, qint64 offset, qint64* read)
{
    // Cleared first, so that each failing path reports 0 bytes.
    if (read)
        *read = 0;
    if (length <= 0 || offset < 0 || offset >= size() || !m_device->seek(offset))
        return false;
    const qint64 count = m_device->read(buffer, length);
    if (count <= 0)
        return false;
    if (read)
        *read = count;
    return true;
}

qint64 QtDeviceStream::size() const
{
    return m_device->size();
}

qpdf_offset_t QtDeviceStream::findAndSkipNextEOL()
{
    // Returns the offset of the first end-of-line character at or after the position and
    // leaves the position after the run of end-of-line characters (the end when none).
    const qpdf_offset_t end = size();
    char chunk[512];
    qpdf_offset_t eol = -1;
    while (m_position < end) {
        qint64 count = 0;
        if (!readBlock(chunk, sizeof chunk, m_position, &count))
            break;
        qint64 i = 0;
        if (eol < 0) {
            while (i < count && chunk[i] != '\r' && chunk[i] != '\n')
                ++i;
            if (i == count) {
                m_position += count;
                continue;
            }
            // Kept across chunks, since a run of line ends may go on in the next one. For
            // "ab\r\ncd" read from 0, eol is 2 and the position ends at 4, on the c.
            eol = m_position + i;
        }
        while (i < count && (chunk[i] == '\r' || chunk[i] == '\n'))
            ++i;
        m_position += i;
        if (i < count)
            return eol;
    }
    // Pulls back a position that seek() had put beyond the end.
    m_position = std::min(m_position, end);
    last_offset = m_position;
    return eol < 0 ? end : eol;
}

std::string const& QtDeviceStream::getName() const
{
    return m_name;
}

qpdf_offset_t QtDeviceStream::tell()
{
    return m_position;
}

void QtDeviceStream::seek(qpdf_offset_t offset, int whence)
{
    qpdf_offset_t target = offset;
    switch (whence) {
    case SEEK_SET: break;
    case SEEK_END: target = size() + offset; break;
    case SEEK_CUR: target = m_position + offset; break;
    default: throw std::logic_error("invalid argument to seek");
    }
    if (target < 0)
        throw std::range_error(m_name + ": seek before beginning of file");
    // A target past the end is accepted; read() then returns 0 there.
    m_position = target;
}

void QtDeviceStream::rewind()
{
    m_position = 0;
}

size_t QtDeviceStream::read(char* buffer, size_t length)
{
    // Records where this read started, even when it yields nothing.
    last_offset = m_position;
    qint64 count = 0;
    if (!readBlock(buffer, static_cast<qint64>(length), m_position, &count))
        return 0;
    m_position += count;
    return static_cast<size_t>(count);
}

void QtDeviceStream::unreadCh(char)
{
    if (m_position > 0)
        --m_position;
}

} // namespace pdf::backend
