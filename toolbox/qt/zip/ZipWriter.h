#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace toolbox::qt::zip {

// Deflates what is written to it (raw deflate, as ZIP entries hold it) into memory, with the
// checksum and size of the input, so a large text can be built as it is compressed. Write-only.
class Deflater : public QIODevice
{
public:
    Deflater();
    ~Deflater() override;

    // Ends the stream; the results below are final after it. Further writes fail.
    void finish();
    const QByteArray& deflated() const { return m_out; }
    std::uint32_t crc() const { return m_crc; }
    qint64 inputSize() const { return m_size; }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override;

private:
    struct Stream;
    bool run(const char* data, qint64 length, int flush);

    std::unique_ptr<Stream> m_stream;
    QByteArray m_out;
    std::uint32_t m_crc = 0;
    qint64 m_size = 0;
    bool m_finished = false;
};

// Writes a ZIP archive straight to a device: deflated entries whose files are regular with the
// permissions 0600 (made on Unix), no ZIP64 (entries and archive below 4 GiB). The archive
// starts at the device's current position, which should be its start; the device is never
// closed. Every method returns false once a write
// failed; errorString() then tells why.
class ZipWriter
{
public:
    // Every entry is stamped with `entryTime` (local time, as ZIP keeps it; before 1980 is taken
    // as 1980); an invalid one stands for the time the writer is made.
    explicit ZipWriter(QIODevice* device, const QDateTime& entryTime = QDateTime());

    // Deflates the bytes as the next entry.
    bool addFile(const QString& name, const QByteArray& data);
    // Adds an entry whose data a finished Deflater holds.
    bool addDeflated(const QString& name, const Deflater& deflater);
    // Writes the central directory.
    bool finish();

    QString errorString() const { return m_error; }

private:
    struct Entry
    {
        QByteArray name;
        std::uint32_t crc = 0;
        qint64 packedSize = 0;
        qint64 size = 0;
        qint64 offset = 0;
    };

    bool add(const QString& name, const QByteArray& deflated, std::uint32_t crc, qint64 size);
    bool put(const QByteArray& bytes);
    void putCommon(QByteArray& out, const Entry& entry) const;

    QIODevice* m_device;
    qint64 m_written = 0;
    std::vector<Entry> m_entries;
    std::uint16_t m_time = 0;
    std::uint16_t m_date = 0;
    QString m_error;
};

} // namespace toolbox::qt::zip
