#include "toolbox/qt/zip/BoundedZipReader.h"

#include "toolbox/error/Error.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QFile>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <vector>

using toolbox::qt::zip::BoundedZipReader;

namespace {

// One entry of a hand-made archive: what the headers declare is set apart from the data, so
// archives can lie.
struct CraftedEntry
{
    QByteArray name;
    QByteArray payload;  // the bytes stored in the archive (already deflated when method is 8)
    quint16 method = 0;
    qint64 declaredSize = -1;  // -1: payload size (stored) or the real size given below
    quint32 crc = 0;
    quint16 flags = 0;
};

void put16(QByteArray& out, quint16 v)
{
    out.append(char(v & 0xFF)).append(char(v >> 8));
}

void put32(QByteArray& out, quint32 v)
{
    put16(out, quint16(v & 0xFFFF));
    put16(out, quint16(v >> 16));
}

QByteArray craftZip(const std::vector<CraftedEntry>& entries, int declaredCount = -1)
{
    QByteArray out;
    QByteArray directory;
    for (const CraftedEntry& e : entries) {
        const quint32 size = quint32(e.declaredSize >= 0 ? e.declaredSize : e.payload.size());
        const quint32 offset = quint32(out.size());
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, e.flags);
        put16(out, e.method);
        put32(out, 0);
        put32(out, e.crc);
        put32(out, quint32(e.payload.size()));
        put32(out, size);
        put16(out, quint16(e.name.size()));
        put16(out, 0);
        out.append(e.name).append(e.payload);

        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, e.flags);
        put16(directory, e.method);
        put32(directory, 0);
        put32(directory, e.crc);
        put32(directory, quint32(e.payload.size()));
        put32(directory, size);
        put16(directory, quint16(e.name.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory.append(e.name);
    }
    const quint32 directoryOffset = quint32(out.size());
    out.append(directory);
    const quint16 count = quint16(declaredCount >= 0 ? declaredCount : int(entries.size()));
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, count);
    put16(out, count);
    put32(out, quint32(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

quint32 crcOf(const QByteArray& bytes)
{
    return quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

// Raw deflate of `zeros` zero bytes, made in chunks so the input never exists whole.
QByteArray deflateZeros(qint64 zeros, quint32* crc)
{
    z_stream s{};
    deflateInit2(&s, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    QByteArray chunk(1 << 20, '\0');
    QByteArray out;
    QByteArray buffer(1 << 16, '\0');
    uLong c = crc32(0, Z_NULL, 0);
    qint64 left = zeros;
    int flush = Z_NO_FLUSH;
    do {
        const qint64 n = std::min<qint64>(left, chunk.size());
        left -= n;
        c = crc32(c, reinterpret_cast<const Bytef*>(chunk.constData()), uInt(n));
        s.next_in = reinterpret_cast<Bytef*>(chunk.data());
        s.avail_in = uInt(n);
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        do {
            s.next_out = reinterpret_cast<Bytef*>(buffer.data());
            s.avail_out = uInt(buffer.size());
            deflate(&s, flush);
            out.append(buffer.constData(), buffer.size() - int(s.avail_out));
        } while (s.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&s);
    *crc = quint32(c);
    return out;
}

QByteArray deflateBytes(const QByteArray& data)
{
    z_stream s{};
    deflateInit2(&s, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&s, uLong(data.size()))), '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    s.avail_in = uInt(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    out.resize(int(s.total_out));
    deflateEnd(&s);
    return out;
}

CraftedEntry stored(const QByteArray& name, const QByteArray& data)
{
    return {name, data, 0, -1, crcOf(data), 0};
}

CraftedEntry deflated(const QByteArray& name, const QByteArray& data)
{
    return {name, deflateBytes(data), 8, data.size(), crcOf(data), 0};
}

std::string errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const toolbox::error::exception& e) {
        return e.what();
    }
    return "no error";
}

long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

TEST(BoundedZipReader, ListsAndReadsStoredAndDeflatedEntries)
{
    const QByteArray text = QByteArray("<sheet>").repeated(1000);
    QByteArray bytes = craftZip({stored("a.txt", "hello"), deflated("xl/sheet1.xml", text),
                                 stored("empty", QByteArray())});
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    BoundedZipReader reader(&buffer, QStringLiteral("book.xlsx"));

    ASSERT_EQ(reader.entries().size(), 3u);
    EXPECT_EQ(reader.entries()[1].name, QStringLiteral("xl/sheet1.xml"));
    EXPECT_EQ(reader.entries()[1].size, text.size());
    EXPECT_TRUE(reader.entries()[1].deflated);
    EXPECT_FALSE(reader.entries()[0].deflated);
    EXPECT_EQ(reader.read(QStringLiteral("a.txt"), 100), QByteArray("hello"));
    EXPECT_EQ(reader.read(QStringLiteral("xl/sheet1.xml"), text.size()), text);
    EXPECT_EQ(reader.read(QStringLiteral("empty"), 0), QByteArray());
    EXPECT_EQ(reader.find(QStringLiteral("missing")), nullptr);
    EXPECT_EQ(errorOf([&] { reader.read(QStringLiteral("missing"), 10); }),
              "There is no entry 'missing' in 'book.xlsx'.");
}

TEST(BoundedZipReader, RefusesWhatItCannotTrust)
{
    const QByteArray data = "0123456789";
    CraftedEntry badCrc = stored("crc", data);
    badCrc.crc ^= 1;
    CraftedEntry shortDeclared = deflated("short", QByteArray(5000, 'x'));
    shortDeclared.declaredSize = 100;
    CraftedEntry longDeclared = deflated("long", QByteArray(100, 'x'));
    longDeclared.declaredSize = 5000;
    CraftedEntry encrypted = stored("secret", data);
    encrypted.flags = 1;
    CraftedEntry bzip = stored("bz", data);
    bzip.method = 12;
    CraftedEntry cut = deflated("cut", QByteArray(5000, 'y'));
    cut.payload.chop(cut.payload.size() / 2);

    struct Case
    {
        CraftedEntry entry;
        qint64 cap;
        std::string error;
    };
    const std::vector<Case> cases = {
        {stored("big", data), 9, "The entry 'big' in 'x.zip' is larger than the limit of 9 bytes."},
        {badCrc, 100, "The entry 'crc' in 'x.zip' is damaged."},
        {shortDeclared, 10000, "The entry 'short' in 'x.zip' is damaged."},
        {longDeclared, 10000, "The entry 'long' in 'x.zip' is damaged."},
        {encrypted, 100, "The entry 'secret' in 'x.zip' is encrypted."},
        {bzip, 100, "The entry 'bz' in 'x.zip' uses an unsupported compression method."},
        {cut, 10000, "The entry 'cut' in 'x.zip' is damaged."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.name.toStdString());
        QByteArray bytes = craftZip({c.entry});
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        BoundedZipReader reader(&buffer, QStringLiteral("x.zip"));
        EXPECT_EQ(errorOf([&] { reader.read(QString::fromLatin1(c.entry.name), c.cap); }), c.error);
    }
}

TEST(BoundedZipReader, RefusesArchivesThatAreNoneOrTooLarge)
{
    std::vector<CraftedEntry> many;
    for (int i = 0; i <= toolbox::qt::zip::maxEntries; ++i)
        many.push_back(stored(QByteArray::number(i), QByteArray()));
    const QByteArray valid = craftZip({stored("a", "b")});
    QByteArray cutDirectory = valid;
    cutDirectory.remove(valid.size() - 30, 8);

    struct Case
    {
        const char* label;
        QByteArray bytes;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"text", "just some text that is long enough", "'x.zip' is not a ZIP archive."},
        {"empty", QByteArray(), "'x.zip' is not a ZIP archive."},
        {"too many", craftZip(many), "The ZIP archive 'x.zip' holds more than 10000 entries."},
        {"count lies", craftZip({stored("a", "b")}, 3), "'x.zip' is not a ZIP archive."},
        {"cut directory", cutDirectory, "'x.zip' is not a ZIP archive."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QByteArray bytes = c.bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_EQ(errorOf([&] { BoundedZipReader reader(&buffer, QStringLiteral("x.zip")); }), c.error);
    }
}

// A bomb declaring a small size stops at that size; one declaring its true size is refused by
// the cap before anything is inflated. Neither costs memory near what it would inflate to.
TEST(BoundedZipReader, BombsCostLittleMemory)
{
    quint32 crc = 0;
    const qint64 inflated = qint64(300) * 1024 * 1024;
    const QByteArray bomb = deflateZeros(inflated, &crc);
    QByteArray bytes = craftZip({{"lying.xml", bomb, 8, 1024, crc, 0},
                                 {"honest.xml", bomb, 8, inflated, crc, 0}});
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    BoundedZipReader reader(&buffer, QStringLiteral("bomb.zip"));

    const long before = peakResidentKiB();
    EXPECT_EQ(errorOf([&] { reader.read(QStringLiteral("lying.xml"), toolbox::qt::zip::maxXmlPartSize); }),
              "The entry 'lying.xml' in 'bomb.zip' is damaged.");
    EXPECT_EQ(errorOf([&] { reader.read(QStringLiteral("honest.xml"), toolbox::qt::zip::maxXmlPartSize); }),
              "The entry 'honest.xml' in 'bomb.zip' is larger than the limit of 268435456 bytes.");
    EXPECT_LT(peakResidentKiB() - before, 32 * 1024);
}

TEST(BoundedZipReader, OpensFilesAndTellsArchivesApart)
{
    QTemporaryDir dir;
    const QString zipPath = dir.filePath(QStringLiteral("a.zip"));
    const QString emptyZip = dir.filePath(QStringLiteral("empty.zip"));
    const QString textPath = dir.filePath(QStringLiteral("a.txt"));
    for (const auto& [path, bytes] : {std::pair{zipPath, craftZip({stored("n", "v")})},
                                      std::pair{emptyZip, craftZip({})},
                                      std::pair{textPath, QByteArray("%PDF-1.4 not a zip")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    EXPECT_TRUE(BoundedZipReader::isArchive(zipPath));
    EXPECT_FALSE(BoundedZipReader::isArchive(emptyZip));
    EXPECT_FALSE(BoundedZipReader::isArchive(textPath));
    EXPECT_FALSE(BoundedZipReader::isArchive(dir.filePath(QStringLiteral("missing.zip"))));

    BoundedZipReader reader(zipPath);
    EXPECT_EQ(reader.read(QStringLiteral("n"), 1), QByteArray("v"));
    EXPECT_EQ(errorOf([&] { BoundedZipReader missing(dir.filePath(QStringLiteral("none"))); }),
              "Can not open file '" + dir.filePath(QStringLiteral("none")).toStdString() + "'.");
}
