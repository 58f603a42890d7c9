#pragma once

#include "pdf/backend/QtDeviceStream.h"

#include <QByteArray>

namespace pdf::backend {

// Bytes in memory as qpdf's input source. Holds an implicitly shared copy of the caller's array.
class QtMemoryStream : public QtDeviceStream
{
public:
    QtMemoryStream(const QByteArray& bytes, const std::string& name);
    ~QtMemoryStream() override;

private:
    QByteArray m_bytes;
};

} // namespace pdf::backend
