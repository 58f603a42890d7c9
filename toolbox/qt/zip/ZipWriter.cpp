#include "toolbox/qt/zip/ZipWriter.h"

#include <QDateTime>

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace toolbox::qt::zip {

namespace {

constexpr std::uint16_t kVersionNeeded = 20;
// Made on Unix, so that readers take the permissions from the external attributes.
constexpr std::uint16_t kVersionMadeBy = (3 << 8) | kVersionNeeded;
constexpr std::uint16_t kDeflated = 8;
// A regular file, read and write for its owner.
constexpr std::uint32_t kExternalAttributes = std::uint32_t(0100600) << 16;
constexpr qint64 kChunk = 256 * 1024;

// Low byte first whatever the host's byte order, as ZIP wants it. Bits above the 16th are dropped,
// so callers check ranges beforehand.
void put16(QByteArray& out, std::uint32_t value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

// Low half first: 0x04034b50 comes out as the bytes 50 4b 03 04.
void put32(QByteArray& out, std::uint32_t value)
{
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

} // namespace

struct Deflater::Stream
{
    z_stream z{};
    // Set only when zlib's setup succeeded; the destructor may call deflateEnd only then, and
    // writeData fails without it.
    bool open = false;
};

Deflater::Deflater()
    : m_stream(std::make_unique<Stream>())
{
    m_crc = std::uint32_t(crc32(0, nullptr, 0));
    // Negative window bits select raw deflate. With positive ones zlib would wrap the data in its
    // own header and trailer, which a ZIP entry must not contain.
    m_stream->open =
        deflateInit2(&m_stream->z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

Deflater::~Deflater()
{
    if (m_stream->open)
        deflateEnd(&m_stream->z);
}

bool Deflater::run(const char* data, qint64 length, int flush)
{
    z_stream& z = m_stream->z;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = uInt(length);
    int result = Z_OK;
    // A completely filled chunk may mean that zlib holds more output, so the loop runs again. With
    // Z_FINISH it goes on until zlib reports the end of the stream.
    do {
        const int before = m_out.size();
        // Compared in 64 bits before the addition, because the resize below counts in int and
        // would overflow near 2 GiB.
        if (before > std::numeric_limits<int>::max() - kChunk)
            return false;
        m_out.resize(before + int(kChunk));
        z.next_out = reinterpret_cast<Bytef*>(m_out.data() + before);
        z.avail_out = uInt(kChunk);
        result = deflate(&z, flush);
        // Cuts off what deflate left unused: with 262000 of the 262144 bytes still free, 144 are
        // kept.
        m_out.resize(before + int(kChunk) - int(z.avail_out));
        if (result == Z_STREAM_ERROR)
            return false;
    } while (z.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    return true;
}

qint64 Deflater::writeData(const char* data, qint64 length)
{
    if (!m_stream->open || m_finished)
        return -1;
    // zlib counts in 32 bits.
    for (qint64 done = 0; done < length;) {
        // At most 1 GiB goes in at once, which fits zlib's counter; 2.5 GiB is fed as 1, 1 and
        // 0.5.
        const qint64 part = std::min<qint64>(length - done, qint64(1) << 30);
        m_crc = std::uint32_t(crc32(m_crc, reinterpret_cast<const Bytef*>(data + done), uInt(part)));
        if (!run(data + done, part, Z_NO_FLUSH))
            return -1;
        done += part;
    }
    m_size += length;
    return length;
}

void Deflater::finish()
{
    if (m_finished || !m_stream->open)
        return;
    m_finished = run(nullptr, 0, Z_FINISH);
    m_out.squeeze();
}

ZipWriter::ZipWriter(QIODevice* device, const QDateTime& entryTime)
    : m_device(device)
{
    const QDateTime now = entryTime.isValid() ? entryTime : QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    // The year since 1980 sits from bit 9, the month from bit 5, the day below: 2026-05-14 gives
    // 46 * 512 + 5 * 32 + 14 = 23726. Only the year is raised to 1980; month and day stay.
    m_date = std::uint16_t(((std::max(date.year(), 1980) - 1980) << 9) | (date.month() << 5) | date.day());
    // Five bits hold the seconds, so they are halved and odd ones round down.
    m_time = std::uint16_t((time.hour() << 11) | (time.minute() << 5) | (time.second() / 2));
}

bool ZipWriter::put(const QByteArray& bytes)
{
    if (!m_error.isEmpty())
        return false;
    if (m_device->write(bytes) != bytes.size()) {
        m_error = m_device->errorString();
        // An empty m_error means that all went well, so a device without a message still needs
        // some text here.
        if (m_error.isEmpty())
            m_error = QStringLiteral("the device refused the data");
        return false;
    }
    m_written += bytes.size();
    return true;
}

// The fields the local header and the directory entry share, from "version needed" to the
// extra field's length (none).
void ZipWriter::putCommon(QByteArray& out, const Entry& entry) const
{
    put16(out, kVersionNeeded);
    put16(out, 0);
    put16(out, kDeflated);
    put16(out, m_time);
    put16(out, m_date);
    put32(out, entry.crc);
    put32(out, std::uint32_t(entry.packedSize));
    put32(out, std::uint32_t(entry.size));
    put16(out, std::uint32_t(entry.name.size()));
    put16(out, 0);
}

bool ZipWriter::addFile(const QString& name, const QByteArray& data)
{
    Deflater deflater;
    if (deflater.write(data) != data.size()) {
        m_error = QStringLiteral("'%1' could not be compressed").arg(name);
        return false;
    }
    deflater.finish();
    return addDeflated(name, deflater);
}

bool ZipWriter::addDeflated(const QString& name, const Deflater& deflater)
{
    return add(name, deflater.deflated(), deflater.crc(), deflater.inputSize());
}

bool ZipWriter::add(const QString& name, const QByteArray& deflated, std::uint32_t crc, qint64 size)
{
    if (!m_error.isEmpty())
        return false;
    constexpr qint64 most = std::numeric_limits<std::uint32_t>::max();
    // Checked before anything is written, so that the sizes and the offset fit the 32-bit fields
    // they are narrowed to later.
    if (size > most || deflated.size() > most || m_written + deflated.size() > most) {
        m_error = QStringLiteral("'%1' is too large for a ZIP archive").arg(name);
        return false;
    }
    Entry entry;
    entry.name = name.toUtf8();
    entry.crc = crc;
    entry.packedSize = deflated.size();
    entry.size = size;
    // Taken before the header goes out, since the directory must point at the local header and not
    // at the data. The first entry has offset 0.
    entry.offset = m_written;
    QByteArray header;
    put32(header, 0x04034b50);
    putCommon(header, entry);
    header += entry.name;
    m_entries.push_back(entry);
    return put(header) && put(deflated);
}

bool ZipWriter::finish()
{
    if (!m_error.isEmpty())
        return false;
    // Must be read before the directory is written, because put moves m_written on.
    const qint64 directoryStart = m_written;
    QByteArray directory;
    for (const Entry& entry : m_entries) {
        put32(directory, 0x02014b50);
        put16(directory, kVersionMadeBy);
        putCommon(directory, entry);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, kExternalAttributes);
        put32(directory, std::uint32_t(entry.offset));
        directory += entry.name;
    }
    QByteArray end;
    put32(end, 0x06054b50);
    put16(end, 0);
    put16(end, 0);
    put16(end, std::uint32_t(m_entries.size()));
    put16(end, std::uint32_t(m_entries.size()));
    put32(end, std::uint32_t(directory.size()));
    put32(end, std::uint32_t(directoryStart));
    put16(end, 0);
    return put(directory) && put(end);
}

} // namespace toolbox::qt::zip
