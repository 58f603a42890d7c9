#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace toolbox::qt::zip {

// Caps for reading archives that come from outside (project packages, XLSX workbooks).
constexpr int maxEntries = 10000;
constexpr qint64 maxXmlPartSize = qint64(256) * 1024 * 1024;
constexpr qint64 maxBlobSize = qint64(1024) * 1024 * 1024;

class BoundedZipReader;

struct ZipEntry
{
    QString name;
    qint64 compressedSize = 0;
    qint64 size = 0;        // uncompressed, as the central directory declares it
    bool deflated = false;  // false: stored
};

// One entry read as it inflates, so it never has to be in memory whole. Sequential and read-only;
// a read fills what it is asked for unless the entry ends. Data that proves damaged (does not
// inflate, inflates past its declared size, or ends with another size or checksum) makes reads
// fail from then on. The reader's device must stay open while the stream is read; reading other
// entries in between is fine. Not thread-safe.
class ZipEntryStream : public QIODevice
{
public:
    ~ZipEntryStream() override;

    bool isSequential() const override;
    qint64 bytesAvailable() const override;

    // True once the data proved damaged.
    bool damaged() const;
    // Throws the reader's error for a damaged entry when the data proved damaged so far.
    void throwIfDamaged() const;
    // Reads what is left and checks size and checksum; throws the damaged-entry error.
    void finish();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    friend class BoundedZipReader;
    struct Data;
    explicit ZipEntryStream(std::unique_ptr<Data> data);
    std::unique_ptr<Data> d;
};

// Reads ZIP archives without trusting them. The central directory is parsed here rather than by
// Qt's private reader, because that reader allocates what an entry declares and keeps doubling
// its buffer past a lying size. Here an entry is inflated into a buffer bounded by the smaller of
// its declared size and the caller's cap, so a crafted archive costs at most that much memory.
//
// Every failure is a toolbox::error::exception (not fatal) whose text names the archive or the
// entry: not a ZIP file, more than maxEntries entries, two entries of one name, an entry over
// the cap, encrypted or of another compression method, data that does not inflate to its
// declared size and checksum.
// The device must stay open, readable and random-access while the reader is used. Not
// thread-safe; one thread at a time.
class BoundedZipReader
{
public:
    // Reads the central directory. `name` stands for the archive in messages.
    BoundedZipReader(QIODevice* device, const QString& name);
    // Opens the file itself (read-only) and keeps it open.
    explicit BoundedZipReader(const QString& path);
    ~BoundedZipReader();

    BoundedZipReader(const BoundedZipReader&) = delete;
    BoundedZipReader& operator=(const BoundedZipReader&) = delete;

    // In central directory order. Directory entries (names ending in "/") are listed too.
    const std::vector<ZipEntry>& entries() const { return m_entries; }
    // Null when there is no entry of that name (compared exactly).
    const ZipEntry* find(const QString& entryName) const;

    // The uncompressed bytes of one entry. Throws when there is no such entry, when its declared
    // or its real size is above `maxSize`, or when its data is damaged.
    QByteArray read(const QString& entryName, qint64 maxSize) const;
    // The entry as a stream; throws as read does for what the directory and the local header
    // tell, before anything is inflated.
    std::unique_ptr<ZipEntryStream> stream(const QString& entryName, qint64 maxSize) const;

    // True when `path` ends like a ZIP archive that declares at least one entry (whether or not
    // it is within the caps, so such an archive is refused as one); never throws.
    static bool isArchive(const QString& path);

private:
    void readDirectory();
    [[noreturn]] void fail(const QString& what) const;
    QString damagedText(const QString& entryName) const;
    qint64 checkedDataOffset(const QString& entryName, qint64 maxSize, const ZipEntry*& entry,
                             std::size_t& index) const;
    QByteArray readAt(qint64 offset, qint64 length) const;

    std::unique_ptr<QIODevice> m_ownDevice;
    QIODevice* m_device = nullptr;
    QString m_name;
    std::vector<ZipEntry> m_entries;
    std::vector<qint64> m_localHeaderOffsets;
    std::vector<std::uint32_t> m_crcs;
};

} // namespace toolbox::qt::zip
