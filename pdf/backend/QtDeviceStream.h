#pragma once

#include <qpdf/InputSource.hh>

#include <QIODevice>

#include <memory>
#include <string>

namespace pdf::backend {

// qpdf's input source over a Qt device, read by offset. Base of the file and memory streams.
// Used by the one QPDF object that holds it.
class QtDeviceStream : public InputSource
{
public:
    ~QtDeviceStream() override;

    // Reads up to `length` bytes at `offset`; true when at least one byte was read (a read at
    // or past the end, and a read error, fail). `read` receives the byte count.
    bool readBlock(char* buffer, qint64 length, qint64 offset, qint64* read = nullptr);
    qint64 size() const;

    // InputSource
    qpdf_offset_t findAndSkipNextEOL() override;
    std::string const& getName() const override;
    qpdf_offset_t tell() override;
    void seek(qpdf_offset_t offset, int whence) override;
    void rewind() override;
    size_t read(char* buffer, size_t length) override;
    void unreadCh(char ch) override;

protected:
    QtDeviceStream(std::string name, std::unique_ptr<QIODevice> device);
    QIODevice* device() const { return m_device.get(); }

private:
    std::string m_name;
    std::unique_ptr<QIODevice> m_device;
    qpdf_offset_t m_position = 0;
};

} // namespace pdf::backend
