/*
 * Reads single entries of a ZIP archive within a size limit given by the caller. Construction
 * parses the central directory into parallel lists of entries, header offsets and checksums, and
 * throws if that fails. read() and stream() both go through checkedDataOffset(), which finds the
 * entry and checks its sizes and local header. read() returns the whole content once its checksum
 * matches; stream() hands it out piecewise and can compare the checksum only at the end, which
 * finish() makes sure to reach. Both use the same device, so each seeks before it reads.
 */
#include "toolbox/qt/zip/BoundedZipReader.h"

#include "toolbox/error/Error.h"

#include <QFile>
#include <QIODevice>
#include <QSet>

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace toolbox::qt::zip {

namespace {

// Signatures as u32() yields them from little-endian bytes: 50 4B 05 06 in the file becomes
// 0x06054b50.
constexpr quint32 kEndOfDirectory = 0x06054b50;
constexpr quint32 kDirectoryEntry = 0x02014b50;
constexpr quint32 kLocalHeader = 0x04034b50;
// The sizes cover only the fixed part of each record; names, extra fields and comments follow it
// with lengths of their own.
constexpr int kEndRecordSize = 22;
constexpr int kDirectoryEntrySize = 46;
constexpr int kLocalHeaderSize = 30;
// The comment length is a 16-bit field, which bounds how far back the end record can lie.
constexpr int kMaxCommentSize = 0xFFFF;
// The amount of compressed input read per step, and the least initial output buffer for larger
// entries.
constexpr qint64 kChunk = 64 * 1024;
// QByteArray holds at most this much.
constexpr qint64 kLargestArray = std::numeric_limits<int>::max() - 64;

// Goes through unsigned char so that bytes above 0x7F are not sign-extended. The bytes 34 12 give
// 0x1234.
quint16 u16(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return quint16(b[0] | (b[1] << 8));
}

// Each byte is widened before its shift, because shifting a high byte by 24 as int could overflow.
quint32 u32(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return quint32(b[0]) | (quint32(b[1]) << 8) | (quint32(b[2]) << 16) | (quint32(b[3]) << 24);
}

} // namespace

// The device is borrowed and must stay valid as long as the reader uses it. Sequential devices are
// refused because the directory is found from the end of the file.
BoundedZipReader::BoundedZipReader(QIODevice* device, const QString& name)
    : m_device(device)
    , m_name(name)
{
    if (!m_device || !m_device->isReadable() || m_device->isSequential())
        fail(QStringLiteral("'%1' can not be read.").arg(m_name));
    readDirectory();
}

// Members are initialised in declaration order, so m_ownDevice has to be declared before m_device,
// which takes its pointer.
BoundedZipReader::BoundedZipReader(const QString& path)
    : m_ownDevice(std::make_unique<QFile>(path))
    , m_device(m_ownDevice.get())
    , m_name(path)
{
    if (!m_ownDevice->open(QIODevice::ReadOnly))
        fail(QStringLiteral("Can not open file '%1'.").arg(path));
    readDirectory();
}

BoundedZipReader::~BoundedZipReader() = default;

// Always throws. Callers rely on this and go on without a return, for instance before they
// dereference an entry that was looked up.
void BoundedZipReader::fail(const QString& what) const
{
    throw toolbox::error::exception(what.toStdString(), false);
}

// Gives exactly the requested bytes or an empty array. The range test subtracts instead of adding
// offset and length, so it can't overflow. A length of 0 also gives an empty array, so callers
// compare sizes rather than test for emptiness.
QByteArray BoundedZipReader::readAt(qint64 offset, qint64 length) const
{
    if (offset < 0 || length < 0 || offset > m_device->size() || length > m_device->size() - offset)
        return QByteArray();
    if (!m_device->seek(offset))
        return QByteArray();
    QByteArray bytes = m_device->read(length);
    return bytes.size() == length ? bytes : QByteArray();
}

namespace {

struct EndRecord
{
    quint16 disk = 0;
    quint16 directoryDisk = 0;
    quint16 entriesHere = 0;
    quint16 entryCount = 0;
    quint32 directorySize = 0;
    quint32 directoryOffset = 0;
    qint64 position = 0;  // of the record in the file
};

// The end of central directory record, searched backwards over the longest comment it allows.
bool findEndRecord(QIODevice& device, EndRecord& record)
{
    const qint64 fileSize = device.size();
    if (fileSize < kEndRecordSize)
        return false;
    // At most 22 + 65535 = 65557 bytes are loaded, however large the file is.
    const qint64 tailLength = std::min<qint64>(fileSize, kEndRecordSize + kMaxCommentSize);
    if (!device.seek(fileSize - tailLength))
        return false;
    const QByteArray tail = device.read(tailLength);
    if (tail.size() != tailLength)
        return false;
    // Starts at the last place where a whole record fits and takes the first match, so the
    // signature nearest the end wins. In a 100-byte file the search begins at offset 78.
    for (int i = tail.size() - kEndRecordSize; i >= 0; --i) {
        const char* p = tail.constData() + i;
        if (u32(p) != kEndOfDirectory)
            continue;
        record.disk = u16(p + 4);
        record.directoryDisk = u16(p + 6);
        record.entriesHere = u16(p + 8);
        record.entryCount = u16(p + 10);
        record.directorySize = u32(p + 12);
        record.directoryOffset = u32(p + 16);
        // Turns the index within the tail into an offset in the file.
        record.position = fileSize - tailLength + i;
        return true;
    }
    return false;
}

} // namespace

void BoundedZipReader::readDirectory()
{
    const QString notZip = QStringLiteral("'%1' is not a ZIP archive.").arg(m_name);
    EndRecord end;
    if (!findEndRecord(*m_device, end))
        fail(notZip);
    if (end.disk != 0 || end.directoryDisk != 0 || end.entriesHere != end.entryCount)
        fail(QStringLiteral("'%1' is a ZIP archive split over several files, which is not supported.")
                 .arg(m_name));
    const quint16 entryCount = end.entryCount;
    const quint32 directorySize = end.directorySize;
    const quint32 directoryOffset = end.directoryOffset;
    // Checked before anything is reserved or read for the entries.
    if (entryCount > maxEntries)
        fail(QStringLiteral("The ZIP archive '%1' holds more than %2 entries.").arg(m_name).arg(maxEntries));
    if (directoryOffset == 0xFFFFFFFFu || directorySize == 0xFFFFFFFFu)
        fail(QStringLiteral("'%1' is a ZIP64 archive, which is not supported.").arg(m_name));

    // The directory must end at or before the end record. The sum is made in 64 bits, since two
    // 32-bit values could wrap.
    if (qint64(directoryOffset) + directorySize > end.position)
        fail(notZip);
    // An archive without entries passes with a directory size of 0 and leaves the lists empty.
    const QByteArray directory = readAt(directoryOffset, directorySize);
    if (directory.size() != qint64(directorySize))
        fail(notZip);

    m_entries.reserve(entryCount);
    QSet<QString> names;
    int pos = 0;
    for (int i = 0; i < entryCount; ++i) {
        // The fixed part must be present before its fields are read; the variable part is checked
        // once its lengths are known.
        if (directory.size() - pos < kDirectoryEntrySize)
            fail(notZip);
        const char* p = directory.constData() + pos;
        if (u32(p) != kDirectoryEntry)
            fail(notZip);
        const quint16 flags = u16(p + 8);
        const quint16 method = u16(p + 10);
        const quint32 crc = u32(p + 16);
        const quint32 compressedSize = u32(p + 20);
        const quint32 size = u32(p + 24);
        const int nameLength = u16(p + 28);
        const int extraLength = u16(p + 30);
        const int commentLength = u16(p + 32);
        const quint32 localOffset = u32(p + 42);
        // Can't overflow an int: 46 + 3 * 65535 is 196651.
        const int recordLength = kDirectoryEntrySize + nameLength + extraLength + commentLength;
        if (directory.size() - pos < recordLength)
            fail(notZip);

        ZipEntry entry;
        // Names are UTF-8 with flag bit 11; archives without it are read the same way, which is
        // what Qt's reader does with a UTF-8 locale.
        entry.name = QString::fromUtf8(p + kDirectoryEntrySize, nameLength);
        // Readers differ in which of two same-named entries they take; such an archive has no
        // one meaning.
        if (names.contains(entry.name))
            fail(QStringLiteral("The ZIP archive '%1' is damaged: it holds the entry '%2' twice.").arg(m_name, entry.name));
        names.insert(entry.name);
        if (compressedSize == 0xFFFFFFFFu || size == 0xFFFFFFFFu || localOffset == 0xFFFFFFFFu)
            fail(QStringLiteral("The entry '%1' in '%2' needs ZIP64, which is not supported.")
                     .arg(entry.name, m_name));
        entry.compressedSize = compressedSize;
        entry.size = size;
        entry.deflated = method == 8;
        // Entries that can't be read are only marked, so the others in the archive stay readable.
        // An entry with both marks is reported as encrypted, because checkedDataOffset() tests
        // that first.
        if (flags & 1)
            entry.size = -1;  // marks encrypted; refused when read
        if (method != 0 && method != 8)
            entry.compressedSize = -1;  // marks an unsupported method; refused when read
        // The three lists grow together, so one index serves them all; checkedDataOffset() derives
        // it from the entry's address.
        m_entries.push_back(entry);
        m_localHeaderOffsets.push_back(localOffset);
        m_crcs.push_back(crc);
        pos += recordLength;
    }
}

// Returns a pointer into m_entries, or null if there is no such name. Names are unique, since
// readDirectory() refuses duplicates.
const ZipEntry* BoundedZipReader::find(const QString& entryName) const
{
    for (const ZipEntry& entry : m_entries)
        if (entry.name == entryName)
            return &entry;
    return nullptr;
}

QString BoundedZipReader::damagedText(const QString& entryName) const
{
    return QStringLiteral("The entry '%1' in '%2' is damaged.").arg(entryName, m_name);
}

// Returns where the entry's data begins and sets entry and index for the caller, or throws. The
// negative size marks are tested before the sizes are used in comparisons.
qint64 BoundedZipReader::checkedDataOffset(const QString& entryName, qint64 maxSize, const ZipEntry*& entry,
                                           std::size_t& index) const
{
    entry = find(entryName);
    if (!entry)
        fail(QStringLiteral("There is no entry '%1' in '%2'.").arg(entryName, m_name));
    index = std::size_t(entry - m_entries.data());
    if (entry->size < 0)
        fail(QStringLiteral("The entry '%1' in '%2' is encrypted.").arg(entryName, m_name));
    if (entry->compressedSize < 0)
        fail(QStringLiteral("The entry '%1' in '%2' uses an unsupported compression method.")
                 .arg(entryName, m_name));
    // This tests the declared size only; read() and ZipEntryStream hold the real output to that
    // size.
    if (entry->size > maxSize || entry->size > kLargestArray)
        fail(QStringLiteral("The entry '%1' in '%2' is larger than the limit of %3 bytes.")
                 .arg(entryName, m_name)
                 .arg(std::min(maxSize, kLargestArray)));

    const QByteArray header = readAt(m_localHeaderOffsets[index], kLocalHeaderSize);
    if (header.size() != kLocalHeaderSize || u32(header.constData()) != kLocalHeader)
        fail(damagedText(entryName));
    // The name and extra lengths come from the local header, since its extra field may differ from
    // the directory's. A header at 100 with an 8-byte name and no extra field puts the data at 100
    // + 30 + 8 = 138.
    const qint64 dataOffset =
        m_localHeaderOffsets[index] + kLocalHeaderSize + u16(header.constData() + 26) + u16(header.constData() + 28);
    if (dataOffset + entry->compressedSize > m_device->size())
        fail(damagedText(entryName));
    // Stored data is not compressed, so both sizes must agree; read() then takes entry->size bytes
    // directly from the device.
    if (!entry->deflated && entry->compressedSize != entry->size)
        fail(damagedText(entryName));
    return dataOffset;
}

QByteArray BoundedZipReader::read(const QString& entryName, qint64 maxSize) const
{
    const ZipEntry* entry = nullptr;
    std::size_t index = 0;
    const qint64 dataOffset = checkedDataOffset(entryName, maxSize, entry, index);
    const QString damaged = damagedText(entryName);
    if (!m_device->seek(dataOffset))
        fail(damaged);

    QByteArray out;
    if (!entry->deflated) {
        out = m_device->read(entry->size);
        if (out.size() != entry->size)
            fail(damaged);
    } else {
        z_stream stream{};
        // Negative window bits select raw deflate data, because ZIP entries carry no zlib header
        // or trailer.
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            fail(damaged);
        // Releases zlib's state on every way out, including the exceptions thrown by fail() in the
        // loop.
        struct end_guard
        {
            z_stream& s;
            ~end_guard() { inflateEnd(&s); }
        } guard{stream};

        // Grows with the real output, never past the declared size: a lying header costs
        // nothing beyond what the data really inflates to.
        qint64 capacity = std::min<qint64>(entry->size, std::max<qint64>(kChunk, entry->compressedSize));
        out.resize(int(capacity));
        qint64 produced = 0;
        qint64 remaining = entry->compressedSize;
        // Lives outside the loop because zlib keeps a pointer into it until avail_in reaches 0.
        QByteArray input;
        int status = Z_OK;
        while (status != Z_STREAM_END) {
            if (stream.avail_in == 0) {
                if (remaining == 0)
                    fail(damaged);
                input = m_device->read(std::min(remaining, kChunk));
                if (input.isEmpty())
                    fail(damaged);
                remaining -= input.size();
                stream.next_in = reinterpret_cast<Bytef*>(input.data());
                stream.avail_in = uInt(input.size());
            }
            if (produced == capacity) {
                if (capacity == entry->size) {
                    // More output than declared: the data or the header lies. One byte tells.
                    unsigned char probe = 0;
                    // One spare byte lets zlib process the end of the stream without room for real
                    // output. If the byte gets filled, the entry holds more than it declares.
                    stream.next_out = &probe;
                    stream.avail_out = 1;
                    status = inflate(&stream, Z_NO_FLUSH);
                    if (stream.avail_out == 0)
                        fail(damaged);
                    if (status == Z_STREAM_END)
                        break;
                    if (status != Z_OK && status != Z_BUF_ERROR)
                        fail(damaged);
                    // No end yet and no surplus byte, so the loop goes round again for more input.
                    continue;
                }
                // Doubles up to the declared size. With 1000000 bytes declared and 10000
                // compressed, the capacity goes 65536, 131072, 262144, 524288, 1000000.
                capacity = std::min<qint64>(entry->size, capacity * 2);
                out.resize(int(capacity));
            }
            // Computed anew each round, because resize() may have moved the buffer.
            stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
            stream.avail_out = uInt(capacity - produced);
            const uInt before = stream.avail_out;
            status = inflate(&stream, Z_NO_FLUSH);
            produced += before - stream.avail_out;
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
                fail(damaged);
        }
        // Catches a stream that ends before the declared size is reached.
        if (produced != entry->size)
            fail(damaged);
        out.resize(int(produced));
    }
    // The inner call with Z_NULL supplies the checksum's start value.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(out.constData()),
                            uInt(out.size()));
    if (crc != m_crcs[index])
        fail(damaged);
    return out;
}

// The state of one entry between calls of readData(): where its compressed input continues, what
// was produced so far and how it ended.
struct ZipEntryStream::Data
{
    // Borrowed from the reader. If the reader opened the file itself, it must outlive the stream.
    QIODevice* device = nullptr;
    // The complete error text, prepared by stream() so that the stream needs no access to the
    // reader's names.
    QString damaged;
    qint64 inputOffset = 0;
    qint64 inputRemaining = 0;
    qint64 declaredSize = 0;
    quint32 expectedCrc = 0;
    bool deflated = false;
    // Running checksum of the bytes produced so far, compared with expectedCrc when the entry
    // ends.
    uLong crc = 0;
    qint64 produced = 0;
    z_stream zip{};
    // Set only after inflateInit2() succeeded, so that the destructor never ends a state that was
    // not set up.
    bool zipStarted = false;
    // Holds the bytes zip.next_in points to, so it may be replaced only when they are used up.
    QByteArray input;
    bool ended = false;
    bool failed = false;

    ~Data()
    {
        if (zipStarted)
            inflateEnd(&zip);
    }

    bool nextInput()
    {
        // The position is kept here and sought each time, because other reads on the shared device
        // may have moved it.
        if (inputRemaining == 0 || !device->seek(inputOffset))
            return false;
        input = device->read(std::min(inputRemaining, kChunk));
        if (input.isEmpty())
            return false;
        inputOffset += input.size();
        inputRemaining -= input.size();
        zip.next_in = reinterpret_cast<Bytef*>(input.data());
        zip.avail_in = uInt(input.size());
        return true;
    }

    // Fills out[0, length) unless the entry ends; -1 once the data proves damaged.
    qint64 fill(char* out, qint64 length)
    {
        qint64 total = 0;
        while (total < length && !ended) {
            qint64 made = 0;
            if (!deflated) {
                // Never 0 for a positive length: an empty stored entry starts out as ended, and a
                // longer one ends when its input is used up.
                const qint64 n = std::min(length - total, inputRemaining);
                if (!device->seek(inputOffset) || device->read(out + total, n) != n)
                    return -1;
                inputOffset += n;
                inputRemaining -= n;
                made = n;
                ended = inputRemaining == 0;
            } else {
                if (zip.avail_in == 0 && !nextInput())
                    return -1;
                zip.next_out = reinterpret_cast<Bytef*>(out + total);
                // Limiting each step to one chunk keeps the count within uInt and has the size
                // check below run at least every 64 KiB of output.
                zip.avail_out = uInt(std::min<qint64>(length - total, kChunk));
                const uInt before = zip.avail_out;
                const int status = inflate(&zip, Z_NO_FLUSH);
                made = before - zip.avail_out;
                if (status == Z_STREAM_END)
                    ended = true;
                else if (status != Z_OK && !(status == Z_BUF_ERROR && made > 0))
                    return -1;
            }
            crc = crc32(crc, reinterpret_cast<const Bytef*>(out + total), uInt(made));
            produced += made;
            total += made;
            // More than declared: the data or the header lies.
            if (produced > declaredSize)
                return -1;
        }
        // Size and checksum can be judged only here. On a mismatch the last piece is withheld, but
        // earlier pieces have already been handed out.
        if (ended && (produced != declaredSize || crc != expectedCrc))
            return -1;
        return total;
    }
};

// Opens itself for reading, unbuffered, so QIODevice keeps no read-ahead of its own.
ZipEntryStream::ZipEntryStream(std::unique_ptr<Data> data)
    : d(std::move(data))
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

ZipEntryStream::~ZipEntryStream() = default;

// Inflating only goes forward, so there is no seeking back.
bool ZipEntryStream::isSequential() const
{
    return true;
}

qint64 ZipEntryStream::bytesAvailable() const
{
    // Until the entry ends there is always more; readers must not mistake a pause for the end.
    return QIODevice::bytesAvailable() + (d->ended || d->failed ? 0 : std::max<qint64>(1, d->declaredSize - d->produced));
}

bool ZipEntryStream::damaged() const
{
    return d->failed;
}

// Reads and discards the rest so that the size and checksum tests run. This matters even after all
// declared bytes were taken, since the end of the deflate data may not have been processed yet.
// Throws if the entry is damaged.
void ZipEntryStream::finish()
{
    char scratch[4096];
    while (!d->failed && !d->ended)
        readData(scratch, sizeof scratch);
    if (d->failed)
        throw toolbox::error::exception(d->damaged.toStdString(), false);
}

// Reports only damage already met and reads nothing further, unlike finish().
void ZipEntryStream::throwIfDamaged() const
{
    if (d->failed)
        throw toolbox::error::exception(d->damaged.toStdString(), false);
}

// A failure is permanent: once fill() has returned -1, later calls return -1 without touching the
// device.
qint64 ZipEntryStream::readData(char* data, qint64 maxSize)
{
    if (d->failed)
        return -1;
    const qint64 n = d->fill(data, maxSize);
    if (n < 0) {
        d->failed = true;
        setErrorString(d->damaged);
    }
    return n;
}

qint64 ZipEntryStream::writeData(const char*, qint64)
{
    return -1;
}

// Throws at once for whatever checkedDataOffset() refuses; damage within the data shows up only
// while reading.
std::unique_ptr<ZipEntryStream> BoundedZipReader::stream(const QString& entryName, qint64 maxSize) const
{
    const ZipEntry* entry = nullptr;
    std::size_t index = 0;
    const qint64 dataOffset = checkedDataOffset(entryName, maxSize, entry, index);
    auto data = std::make_unique<ZipEntryStream::Data>();
    data->device = m_device;
    data->damaged = damagedText(entryName);
    data->inputOffset = dataOffset;
    data->inputRemaining = entry->compressedSize;
    data->declaredSize = entry->size;
    data->expectedCrc = m_crcs[index];
    data->deflated = entry->deflated;
    data->crc = crc32(0L, Z_NULL, 0);
    // An empty stored entry has nothing to read, so fill() would never come to mark its end.
    data->ended = !entry->deflated && entry->size == 0;
    if (data->deflated) {
        if (inflateInit2(&data->zip, -MAX_WBITS) != Z_OK)
            fail(data->damaged);
        data->zipStarted = true;
    }
    // The checksum of no data is 0, so any other value means damage. This is tested here because
    // fill() may never be called for such an entry.
    if (data->ended && data->expectedCrc != 0)
        fail(data->damaged);
    return std::unique_ptr<ZipEntryStream>(new ZipEntryStream(std::move(data)));
}

// Looks only for an end record that counts at least one entry. The directory is not parsed, so
// constructing a reader for the same path can still throw. A file that can't be opened gives
// false.
bool BoundedZipReader::isArchive(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    EndRecord end;
    return findEndRecord(file, end) && end.entryCount > 0;
}

} // namespace toolbox::qt::zip
