#include "pdf/backend/QtFileStream.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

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
        mode |= QIODevice::Truncate;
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

bool QtFileStream::writeBlock(const char* data, qint64 length)
{
    if (length == 0)
        return true;
    return device()->write(data, length) == length;
}

bool QtFileStream::commit()
{
    if (auto* save = qobject_cast<QSaveFile*>(device()))
        return save->commit();
    return true;
}

} // namespace pdf::backend
