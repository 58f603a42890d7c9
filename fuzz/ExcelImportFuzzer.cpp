#include "ImportFuzzSupport.h"

#include "app/data/ImporterExcel.h"

#include <QBuffer>
#include <QMap>
#include <QtGui/private/qzipwriter_p.h>

#include <cstddef>
#include <cstdint>

// The workbook import as the import popup drives it: a file opened, then every sheet's preview
// read, with and without skipped rows and columns. Input starting with "PK" is the file; any other
// is split at the byte 0x1E into the workbook, styles, shared strings and two sheet parts of a
// package whose relationships are fixed, so that the XML readers see the mutations directly.

namespace {

const char* const partNames[] = {"xl/workbook.xml", "xl/styles.xml", "xl/sharedStrings.xml",
                                 "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"};

QByteArray fixedPackage(const QByteArray& input)
{
    QMap<QString, QByteArray> parts;
    parts.insert("_rels/.rels", "<Relationships><Relationship Id=\"r\" Type=\"x/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    parts.insert("xl/_rels/workbook.xml.rels",
                 "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                 "<Relationship Id=\"rId2\" Type=\"x/worksheet\" Target=\"/xl/worksheets/sheet2.xml\"/>"
                 "<Relationship Id=\"s\" Type=\"x/styles\" Target=\"styles.xml\"/>"
                 "<Relationship Id=\"t\" Type=\"x/sharedStrings\" Target=\"/xl/sharedStrings.xml\"/></Relationships>");
    const QList<QByteArray> pieces = input.split('\x1e');
    for (int i = 0; i < pieces.size() && i < 5; ++i)
        parts.insert(QString::fromLatin1(partNames[i]), pieces[i]);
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
