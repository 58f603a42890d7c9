/*
 * Checks the library's bitmap factory and the Qt-backed streams that qpdf reads from and the
 * writer saves to. File and memory streams go through one shared set of read checks, by explicit
 * offset and by current position, so both must treat the end of the data alike. Written bytes
 * reach the target file only after a commit.
 */
#include "pdf/backend/Library.h"

#include "pdf/IPDFBitmap.h"
#include "pdf/IPDFDocument.h"
#include "pdf/backend/QtFileStream.h"
#include "pdf/backend/QtMemoryStream.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

using pdf::backend::QtFileStream;
using pdf::backend::QtMemoryStream;

TEST(Library, NameAndBitmaps)
{
    pdf::backend::Library library;
    library.initialize();
    EXPECT_EQ(library.getName(), "qpdf");

    // A null image still gives a usable bitmap object, of size 0 by 0.
    auto empty = library.createBitmap(QImage());
    EXPECT_EQ(empty->width(), 0);
    EXPECT_EQ(empty->height(), 0);

    QImage image(4, 3, QImage::Format_RGBA8888);
    image.fill(Qt::red);
    auto bitmap = library.createBitmap(image);
    // Repainting the source after the bitmap exists shows that the bitmap keeps the pixels it was
    // given.
    image.fill(Qt::blue);
    EXPECT_EQ(bitmap->width(), 4);
    EXPECT_EQ(bitmap->height(), 3);
    EXPECT_EQ(bitmap->getImage().pixelColor(0, 0), QColor(Qt::red));
    library.finalize();
}

TEST(QtStreams, ReadBlocksAtOffsets)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("data.bin");
    {
        // The inner scope closes the file, which flushes its ten bytes before the stream opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("0123456789");
    }
    QtFileStream file(path.toStdString(), QIODevice::ReadOnly);
    QtMemoryStream memory(QByteArray("0123456789"), "memory");
    for (pdf::backend::QtDeviceStream* stream :
         std::initializer_list<pdf::backend::QtDeviceStream*>{&file, &memory}) {
        SCOPED_TRACE(stream->getName());
        EXPECT_EQ(stream->size(), 10);
        char buffer[8] = {};
        qint64 count = 0;
        EXPECT_TRUE(stream->readBlock(buffer, 3, 2, &count));
        EXPECT_EQ(std::string(buffer, 3), "234");
        // Eight bytes are asked for at offset 7 but only three remain: a short read still
        // succeeds, and the count tells how much of the buffer is valid.
        EXPECT_TRUE(stream->readBlock(buffer, 8, 7, &count));
        EXPECT_EQ(count, 3);
        EXPECT_EQ(std::string(buffer, 3), "789");
        // Offset 10 equals the size, so there is nothing left to read and the call fails, just as
        // it does past the end.
        EXPECT_FALSE(stream->readBlock(buffer, 1, 10));
        EXPECT_FALSE(stream->readBlock(buffer, 1, 11));

        // As qpdf reads it: by position, with end-of-line skipping.
        stream->seek(-3, SEEK_END);
        EXPECT_EQ(stream->tell(), 7);
        EXPECT_EQ(stream->read(buffer, 8), 3u);
        // At the end, a read by position returns 0 and does not throw.
        EXPECT_EQ(stream->read(buffer, 8), 0u);
        stream->rewind();
        EXPECT_EQ(stream->tell(), 0);
        EXPECT_THROW(stream->seek(-1, SEEK_SET), std::range_error);
    }

    QtMemoryStream lines(QByteArray("ab\r\n\ncd"), "lines");
    // The return value is where the line end starts, at 2, while the position moves past the whole
    // run of \r\n\n to 5.
    EXPECT_EQ(lines.findAndSkipNextEOL(), 2);
    EXPECT_EQ(lines.tell(), 5);
    // With no further line end, both the result and the position are the size, 7.
    EXPECT_EQ(lines.findAndSkipNextEOL(), 7);
    EXPECT_EQ(lines.tell(), 7);
}

TEST(QtStreams, OpeningAndWritingFiles)
{
    QTemporaryDir dir;
    // The parent directory does not exist, so neither reading nor writing can open the path.
    const std::string missing = dir.filePath("none/missing.pdf").toStdString();
    for (auto mode : {QIODevice::ReadOnly, QIODevice::WriteOnly}) {
        SCOPED_TRACE(int(mode));
        try {
            QtFileStream stream(missing, mode);
            FAIL() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "Can't open file " + missing);
        }
    }
    EXPECT_THROW(QtFileStream(dir.path().toStdString(), QIODevice::WriteOnly), std::runtime_error);
    const QString readOnly = dir.filePath("locked.pdf");
    {
        QFile file(readOnly);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep");
        file.setPermissions(QFileDevice::ReadOwner);
    }
    if (!QFileInfo(readOnly).isWritable()) { // root may write anyway
        EXPECT_THROW(QtFileStream(readOnly.toStdString(), QIODevice::WriteOnly), std::runtime_error);
    }

    const QString target = dir.filePath("out.bin");
    {
        QtFileStream out(target.toStdString(), QIODevice::WriteOnly);
        // The second argument is the byte count: a block of zero bytes succeeds and adds nothing,
        // so the file ends up holding a single abc.
        EXPECT_TRUE(out.writeBlock("abc", 0));
        EXPECT_TRUE(out.writeBlock("abc", 3));
        EXPECT_FALSE(QFile::exists(target)) << "nothing replaces the target before commit";
        EXPECT_TRUE(out.commit());
    }
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("abc"));
    {
        QtFileStream abandoned(target.toStdString(), QIODevice::WriteOnly);
        abandoned.writeBlock("zzz", 3);
    }
    written.seek(0);
    EXPECT_EQ(written.readAll(), QByteArray("abc")) << "an unfinished save keeps the old file";
}
