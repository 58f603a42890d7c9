/*
 * Builds ZIP archives in memory, sound and broken ones, and compares what BoundedZipReader returns
 * or the exact error it throws. The constructor reads the directory and refuses an archive that is
 * bad as a whole; read and stream then check one entry against the caller's limit, its declared
 * size and its checksum. Broken entries start as sound ones with a field falsified, so each case
 * has one cause. The errorOf helper gives the text of a thrown error, or "no error".
 */
#include "toolbox/qt/zip/BoundedZipReader.h"

#include "toolbox/error/Error.h"
#include "support/TestSupport.h"
#include "support/ZipCraft.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QFile>

#include <gtest/gtest.h>

#include <vector>

using toolbox::qt::zip::BoundedZipReader;
using namespace testsupport;

TEST(BoundedZipReader, ListsAndReadsStoredAndDeflatedEntries)
{
    const QByteArray text = QByteArray("<sheet>").repeated(1000);
    QByteArray bytes = craftZip({stored("a.txt", "hello"), deflated("xl/sheet1.xml", text),
                                 stored("empty", QByteArray())});
    QBuffer buffer(&bytes);
    // The buffer has to be open before the reader is built, since the constructor already reads
    // from it.
    buffer.open(QIODevice::ReadOnly);
    BoundedZipReader reader(&buffer, QStringLiteral("book.xlsx"));

    ASSERT_EQ(reader.entries().size(), 3u);
    EXPECT_EQ(reader.entries()[1].name, QStringLiteral("xl/sheet1.xml"));
    EXPECT_EQ(reader.entries()[1].size, text.size());
    EXPECT_TRUE(reader.entries()[1].deflated);
    EXPECT_FALSE(reader.entries()[0].deflated);
    EXPECT_EQ(reader.read(QStringLiteral("a.txt"), 100), QByteArray("hello"));
    // The limit is inclusive: the text has 7 * 1000 = 7000 bytes and is read with a limit of
    // exactly 7000. Likewise an empty entry passes a limit of 0.
    EXPECT_EQ(reader.read(QStringLiteral("xl/sheet1.xml"), text.size()), text);
    EXPECT_EQ(reader.read(QStringLiteral("empty"), 0), QByteArray());
    // A missing name gives null from find but an error from read.
    EXPECT_EQ(reader.find(QStringLiteral("missing")), nullptr);
    EXPECT_EQ(errorOf([&] { reader.read(QStringLiteral("missing"), 10); }),
              "There is no entry 'missing' in 'book.xlsx'.");
}

TEST(BoundedZipReader, RefusesWhatItCannotTrust)
{
    const QByteArray data = "0123456789";
    CraftedEntry badCrc = stored("crc", data);
    // One flipped bit makes the checksum wrong while data and sizes stay right.
    badCrc.crc ^= 1;
    CraftedEntry shortDeclared = deflated("short", QByteArray(5000, 'x'));
    // The data inflates to 5000 bytes but declares 100. The limit of 10000 lets both numbers
    // through, so the mismatch alone causes the error.
    shortDeclared.declaredSize = 100;
    CraftedEntry longDeclared = deflated("long", QByteArray(100, 'x'));
    // The reverse: the data ends after 100 of the 5000 declared bytes.
    longDeclared.declaredSize = 5000;
    CraftedEntry encrypted = stored("secret", data);
    // In the ZIP format the lowest flag bit marks an encrypted entry.
    encrypted.flags = 1;
    CraftedEntry bzip = stored("bz", data);
    // Method 12 is bzip2 in the ZIP format; the entries read successfully here are stored or
    // deflated.
    bzip.method = 12;
    CraftedEntry cut = deflated("cut", QByteArray(5000, 'y'));
    // Half of the compressed data is missing, while the declared size still tells of 5000 bytes.
    cut.payload.chop(cut.payload.size() / 2);

    struct Case
    {
        CraftedEntry entry;
        qint64 cap;
        std::string error;
    };
    // The first case is one byte over: 10 bytes against a limit of 9.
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
        // Built outside errorOf: these archives must open, and the refusal must come from reading
        // the entry.
        BoundedZipReader reader(&buffer, QStringLiteral("x.zip"));
        EXPECT_EQ(errorOf([&] { reader.read(QString::fromLatin1(c.entry.name), c.cap); }), c.error);
    }
}

TEST(BoundedZipReader, RefusesArchivesThatAreNoneOrTooLarge)
{
    std::vector<CraftedEntry> many;
    // The "<=" makes one entry more than the limit, 10001 in all.
    for (int i = 0; i <= toolbox::qt::zip::maxEntries; ++i)
        many.push_back(stored(QByteArray::number(i), QByteArray()));
    const QByteArray valid = craftZip({stored("a", "b")});
    QByteArray cutDirectory = valid;
    // The end record of a ZIP archive takes 22 bytes, so the 8 bytes removed from 30 before the
    // end are the last ones of the directory. The end record stays whole but no longer fits what
    // precedes it.
    cutDirectory.remove(valid.size() - 30, 8);

    struct Case
    {
        const char* label;
        QByteArray bytes;
        std::string error;
    };
    // In the case "count lies" the archive holds one entry but announces 3.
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
// the cap before anything is inflated. Neither costs memory near what it would inflate to. The
// bomb is small and so is the cap it meets; the program's own cap refuses by the declared size
// alike.
TEST(BoundedZipReader, BombsCostLittleMemory)
{
    quint32 crc = 0;
    const qint64 inflated = qint64(64) * 1024 * 1024;
    const qint64 limit = qint64(48) * 1024 * 1024;
    const QByteArray bomb = deflateZeros(inflated, &crc);
    // The same compressed data appears three times and differs only in the declared size: 1 KiB,
    // the true 64 MiB and 300 MiB.
    QByteArray bytes = craftZip({{"lying.xml", bomb, 8, 1024, crc, 0},
                                 {"honest.xml", bomb, 8, inflated, crc, 0},
                                 {"huge.xml", bomb, 8, qint64(300) * 1024 * 1024, crc, 0}});
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    BoundedZipReader reader(&buffer, QStringLiteral("bomb.zip"));

    // The peak never falls, so it is taken after the bomb is built; otherwise that work would
    // count as the reader's.
    const long before = peakResidentKiB();
    EXPECT_EQ(errorOf([&] { reader.read(QStringLiteral("lying.xml"), limit); }),
              "The entry 'lying.xml' in 'bomb.zip' is damaged.");
    // The limit of 48 MiB is 48 * 1024 * 1024 = 50331648 bytes, less than the 64 MiB declared.
    EXPECT_EQ(errorOf([&] { reader.read(QStringLiteral("honest.xml"), limit); }),
              "The entry 'honest.xml' in 'bomb.zip' is larger than the limit of 50331648 bytes.");
    // The declared 300 MiB exceeds the limit of 256 MiB. The data would give only 64 MiB, which
    // shows that the declared size decides.
    EXPECT_EQ(errorOf([&] { reader.read(QStringLiteral("huge.xml"), toolbox::qt::zip::maxXmlPartSize); }),
              "The entry 'huge.xml' in 'bomb.zip' is larger than the limit of 268435456 bytes.");
    // All three reads together may add less than 8 MiB, an eighth of what the data inflates to.
    EXPECT_LT(peakResidentKiB() - before, 8 * 1024);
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
        // The file closes at the end of each round, so its bytes are written out before a reader
        // opens it by path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    EXPECT_TRUE(BoundedZipReader::isArchive(zipPath));
    // An archive without entries does not count as one here.
    EXPECT_FALSE(BoundedZipReader::isArchive(emptyZip));
    EXPECT_FALSE(BoundedZipReader::isArchive(textPath));
    // A missing file is simply no archive for this check, while the constructor below throws for
    // it.
    EXPECT_FALSE(BoundedZipReader::isArchive(dir.filePath(QStringLiteral("missing.zip"))));

    BoundedZipReader reader(zipPath);
    EXPECT_EQ(reader.read(QStringLiteral("n"), 1), QByteArray("v"));
    EXPECT_EQ(errorOf([&] { BoundedZipReader missing(dir.filePath(QStringLiteral("none"))); }),
              "Can not open file '" + dir.filePath(QStringLiteral("none")).toStdString() + "'.");
}

// Readers differ in which of two same-named entries they take, so such an archive is damaged.
TEST(BoundedZipReader, RefusesTwoEntriesOfOneName)
{
    struct Case
    {
        const char* name;
        std::vector<CraftedEntry> entries;
        std::string error;
    };
    // Names are compared exactly, so case and a closing slash make them different. Equal data does
    // not excuse a repeated name.
    const std::vector<Case> cases = {
        {"same name, other data", {stored("a.xml", "one"), stored("b", "x"), deflated("a.xml", "two")},
         "The ZIP archive 'x.zip' is damaged: it holds the entry 'a.xml' twice."},
        {"same name, same data", {stored("dir/p", "same"), stored("dir/p", "same")},
         "The ZIP archive 'x.zip' is damaged: it holds the entry 'dir/p' twice."},
        {"names that differ in case only", {stored("Name", "1"), stored("name", "2")}, "no error"},
        {"a name and its folder", {stored("d/", ""), stored("d", "2")}, "no error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = craftZip(c.entries);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_EQ(errorOf([&] { BoundedZipReader reader(&buffer, QStringLiteral("x.zip")); }), c.error);
    }
}

// A stream gives what read gives, in pieces of any size, with other entries read in between;
// damaged data fails the stream as it does read.
TEST(BoundedZipReader, StreamsEntriesAsReadDoes)
{
    QByteArray text;
    // Each row takes 11 bytes plus its digits, 308890 bytes in all. That stays below the 1 << 20
    // used as a limit further down, so the limit does not hide the damage.
    for (int i = 0; i < 20000; ++i)
        text += "<row n=\"" + QByteArray::number(i) + "\"/>";
    CraftedEntry badCrc = deflated("crc", text);
    badCrc.crc ^= 1;
    CraftedEntry shortDeclared = deflated("short", text);
    shortDeclared.declaredSize = 100;
    CraftedEntry longDeclared = deflated("long", text);
    // A single byte too many in the declared size must be enough to be noticed.
    longDeclared.declaredSize = text.size() + 1;
    CraftedEntry cut = deflated("cut", text);
    cut.payload.chop(cut.payload.size() / 2);
    CraftedEntry storedBadCrc = stored("storedcrc", text);
    // Stored data is not inflated, so the checksum is what gives this entry away.
    storedBadCrc.crc ^= 1;

    QByteArray bytes = craftZip({deflated("deflated", text), stored("stored", text), stored("empty", QByteArray()),
                                 stored("other", "x"), badCrc, shortDeclared, longDeclared, cut, storedBadCrc});
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    BoundedZipReader reader(&buffer, QStringLiteral("s.zip"));

    for (const char* name : {"deflated", "stored", "empty"}) {
        // From single bytes up to a piece larger than the whole text.
        for (int piece : {1, 7, 4096, 1 << 20}) {
            SCOPED_TRACE(std::string(name) + " in pieces of " + std::to_string(piece));
            const auto stream = reader.stream(QString::fromLatin1(name), text.size());
            QByteArray got;
            for (;;) {
                const QByteArray part = stream->read(piece);
                // An empty piece means that the data has ended, not that it was sound; that is
                // asked separately below.
                if (part.isEmpty())
                    break;
                got += part;
                // Reading another entry moves about in the same buffer, so the stream has to find
                // its own place again for the next piece.
                EXPECT_EQ(reader.read(QStringLiteral("other"), 1), QByteArray("x"));
            }
            EXPECT_EQ(got, reader.read(QString::fromLatin1(name), text.size()));
            EXPECT_FALSE(stream->damaged());
            EXPECT_EQ(errorOf([&] { stream->finish(); }), "no error");
        }
    }
    for (const char* name : {"crc", "short", "long", "cut", "storedcrc"}) {
        SCOPED_TRACE(name);
        const std::string damaged = std::string("The entry '") + name + "' in 's.zip' is damaged.";
        EXPECT_EQ(errorOf([&] { reader.read(QString::fromLatin1(name), 1 << 20); }), damaged);
        const auto stream = reader.stream(QString::fromLatin1(name), 1 << 20);
        // Reading a damaged stream does not throw. The damage is kept in the stream, and a caller
        // who does not ask for it would take the partial data as complete.
        stream->readAll();
        EXPECT_TRUE(stream->damaged());
        EXPECT_EQ(errorOf([&] { stream->throwIfDamaged(); }), damaged);
        EXPECT_EQ(errorOf([&] { stream->finish(); }), damaged);
    }
    // The limit is checked when the stream is opened, before anything is read from it.
    EXPECT_EQ(errorOf([&] { reader.stream(QStringLiteral("stored"), 10); }),
              "The entry 'stored' in 's.zip' is larger than the limit of 10 bytes.");
}
