/*
 * Opens a read-only QBuffer over the given bytes and hands it to QtDeviceStream, so data in memory
 * is read by the same offset logic as a file.
 */
#include "pdf/backend/QtMemoryStream.h"

#include <QBuffer>

namespace pdf::backend {

namespace {

std::unique_ptr<QIODevice> openBuffer(const QByteArray& bytes)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

} // namespace

QtMemoryStream::QtMemoryStream(const QByteArray& bytes, const std::string& name)
    : QtDeviceStream(name, openBuffer(bytes)), m_bytes(bytes)
{
}

QtMemoryStream::~QtMemoryStream() = default;

} // namespace pdf::backend
