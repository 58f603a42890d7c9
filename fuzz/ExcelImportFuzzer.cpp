#include "ImportFuzzSupport.h"
#include "XlsxFuzzSupport.h"

#include "app/data/ImporterExcel.h"

#include <QBuffer>
#include <QMap>
#include <QtGui/private/qzipwriter_p.h>

#include <cstddef>
#include <cstdint>

// The workbook import as the import popup drives it: a file opened, then every sheet's preview
// read, with and without skipped rows and columns. Input starting with "PK" is the file; any other
// gives the parts of a package whose relationships are fixed (XlsxFuzzSupport.h).

namespace {

QByteArray fixedPackage(const QByteArray& input)
{
    const QMap<QString, QByteArray> parts = xlsxfuzz::fixedParts(input);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QZipWriter writer(&buffer);
    writer.setCompressionPolicy(QZipWriter::AlwaysCompress);
    for (auto it = parts.constBegin(); it != parts.constEnd(); ++it)
        writer.addFile(it.key(), it.value());
    writer.close();
    return buffer.data();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    importfuzz::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const QByteArray file = input.startsWith("PK") ? input : fixedPackage(input);
    {
        app::data::ImporterExcel importer;
        if (importer.openFile(importfuzz::writeInput(file, QStringLiteral("book.xlsx")))) {
            importfuzz::readTable(importer);
            for (const QString& title : importer.sheetNames()) {
                importer.setDataSheet(title);
                importfuzz::readTable(importer);
                importer.setSkipRows(1);
                importer.setSkipColumns(1);
                importfuzz::readTable(importer);
                importer.setSkipRows(0);
                importer.setSkipColumns(0);
            }
        }
    }
    importfuzz::releaseOldTables();
    return 0;
}
