#pragma once

#include "pdf/backend/QtDeviceStream.h"

#include <QByteArray>
#include <QIODevice>

#include <string>

namespace pdf::backend {

// A file as qpdf's input source (read-only mode) or as the target of a save (write mode).
// Writing goes to a temporary file in the target folder; commit() renames it over the target,
// so a failed save never damages an existing file.
class QtFileStream : public QtDeviceStream
{
public:
    // `path` is UTF-8. Throws std::runtime_error "Can't open file <path>" when the file cannot
    // be opened in `mode` (QIODevice::ReadOnly, or QIODevice::WriteOnly).
    QtFileStream(const std::string& path, QIODevice::OpenMode mode);
    ~QtFileStream() override;

    // Writes the bytes raw (collected into chunks); a length of 0 succeeds without writing. True
    // when all were taken; a failure may also show only at commit().
    bool writeBlock(const char* data, qint64 length);
    // Write mode: writes what is collected and asks the system to start putting the file on
    // disk, without waiting for it. Nothing in read mode or when the system cannot.
    void startWriteback();
    // Write mode: writes what is left and moves the written file into place; false, with the
    // old file untouched, when any write or the move failed. Read mode: true.
    bool commit();
    // The system's reason for the last failed write or commit.
    std::string errorString() const;

private:
    bool writePending();

    QByteArray m_pending;
};

} // namespace pdf::backend
