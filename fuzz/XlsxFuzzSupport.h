#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

namespace xlsxfuzz {

// The parts of a package whose relationships are fixed, from input split at the byte 0x1E into
// the workbook, styles, shared strings and two sheet parts (the second named by an absolute
// target), so that the XML readers see the mutations directly.
inline QMap<QString, QByteArray> fixedParts(const QByteArray& input)
{
    static const char* const partNames[] = {"xl/workbook.xml", "xl/styles.xml", "xl/sharedStrings.xml",
                                            "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"};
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
    return parts;
}

} // namespace xlsxfuzz
