#include "pdf/backend/QtFileStream.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

#include <fcntl.h>

namespace pdf::backend {

namespace {

std::unique_ptr<QIODevice> openDevice(const std::string& path, QIODevice::OpenMode mode)
{
    const QString name = QString::fromStdString(path);
    std::unique_ptr<QFileDevice> file;
    if (mode & QIODevice::WriteOnly) {
        // QSaveFile would replace a folder's entry or a write-protected file by renaming;
        // refuse both as a plain open would.
        const QFileInfo info(name);
        if (info.isDir() || (info.exists() && !info.isWritable()))
            throw std::runtime_error("Can't open file " + path);
        file = std::make_unique<QSaveFile>(name);
        // Unbuffered: Qt's buffer would hide a write that failed while it was flushed, and
        // QSaveFile would still commit the cut file. The stream collects its own chunks.
        mode |= QIODevice::Truncate | QIODevice::Unbuffered;
    } else {
        if (QFileInfo(name).isDir())
            throw std::runtime_error("Can't open file " + path);
        file = std::make_unique<QFile>(name);
    }
    if (!file->open(mode))
        throw std::runtime_error("Can't open file " + path);
    return file;
}

} // namespace

QtFileStream::QtFileStream(const std::string& path, QIODevice::OpenMode mode)
    : QtDeviceStream(path, openDevice(path, mode))
{
}

QtFileStream::~QtFileStream() = default;

namespace {

constexpr int writeChunk = 1 << 20;

// A short write is followed by another, so that a failure reports the system's reason.
bool writeAll(QIODevice& device, const char* data, qint64 length)
{
    while (length > 0) {
        const qint64 written = device.write(data, length);
        if (written <= 0)
            return false;
        data += written;
        length -= written;
    }
    return true;
}

} // namespace

bool QtFileStream::writeBlock(const char* data, qint64 length)
{
    if (length <= 0)
        return length == 0;
    if (m_pending.size() + length > writeChunk) {
        if (!writePending())
            return false;
        if (length >= writeChunk)
            return writeAll(*device(), data, length);
    }
    m_pending.append(data, int(length));
    return true;
}

bool QtFileStream::writePending()
{
    const bool written = writeAll(*device(), m_pending.constData(), m_pending.size());
    m_pending.clear();
    return written;
}

void QtFileStream::startWriteback()
{
    auto* save = qobject_cast<QSaveFile*>(device());
    if (!save || !writePending())
        return;
    // Only a hint: the commit's own sync is what makes the file safe.
    ::sync_file_range(save->handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
}

bool QtFileStream::commit()
{
    auto* save = qobject_cast<QSaveFile*>(device());
    if (!save)
        return true;
    // Without a commit the temporary file is removed and the target left as it was.
    return writePending() && save->commit();
}

std::string QtFileStream::errorString() const
{
    return device()->errorString().toStdString();
}

} // namespace pdf::backend
