/*
 * Collects the description of a workbook through chained setters and turns it into the bytes of an
 * XLSX file. The setters store values; parts() then writes the XML of each package part into a map
 * from part name to content, build() zips that map, and save() puts the result on disk.
 * Replacements and removals are applied to the finished map, so they override generated parts.
 * Nothing is cached, so a builder can be changed and built again.
 */
#include "app/data/support/XlsxBuilder.h"

#include <QBuffer>
#include <QFile>
#include <QtGui/private/qzipwriter_p.h>

namespace testsupport {

// Call order fixes the numbering: the first sheet becomes xl/worksheets/sheet1.xml with sheetId 1
// and rId1. The title is escaped later, while the sheet data goes in as it is.
XlsxBuilder& XlsxBuilder::sheet(const QString& title, const QString& sheetData)
{
    m_sheets.append({title, sheetData});
    return *this;
}

XlsxBuilder& XlsxBuilder::sharedStrings(const QStringList& items)
{
    m_shared = items;
    // Kept apart from the list so that an empty list still writes a shared strings part, with a
    // count of 0.
    m_hasShared = true;
    return *this;
}

// The element prefix is read at the time of this call, so prefix() has to come first: after
// prefix("x") each text is wrapped in an x:t element, before it in a plain t.
XlsxBuilder& XlsxBuilder::strings(const QStringList& texts)
{
    QStringList items;
    for (const QString& text : texts)
        items << QStringLiteral("<%1>%2</%1>").arg(el("t"), escaped(text));
    return sharedStrings(items);
}

XlsxBuilder& XlsxBuilder::numberFormat(int id, const QString& code)
{
    m_numberFormats.append({id, code});
    return *this;
}

// A cell's style number is a position in this list: after cellFormats({0, 14}), style 1 uses
// format id 14.
XlsxBuilder& XlsxBuilder::cellFormats(const QList<int>& numberFormatIds)
{
    m_cellFormats = numberFormatIds;
    return *this;
}

XlsxBuilder& XlsxBuilder::date1904(bool on)
{
    m_date1904 = on;
    return *this;
}

XlsxBuilder& XlsxBuilder::strict(bool on)
{
    m_strict = on;
    return *this;
}

XlsxBuilder& XlsxBuilder::prefix(const QString& elementPrefix)
{
    m_prefix = elementPrefix;
    return *this;
}

XlsxBuilder& XlsxBuilder::absoluteTargets(bool on)
{
    m_absolute = on;
    return *this;
}

XlsxBuilder& XlsxBuilder::replacePart(const QString& name, const QByteArray& bytes)
{
    m_replaced.insert(name, bytes);
    return *this;
}

XlsxBuilder& XlsxBuilder::removePart(const QString& name)
{
    m_removed.insert(name);
    return *this;
}

// Double quotes are escaped as well as angle brackets and ampersands, so the result also fits the
// quoted attributes that hold sheet names and format codes.
QString XlsxBuilder::escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

QString XlsxBuilder::el(const QString& name) const
{
    return m_prefix.isEmpty() ? name : m_prefix + QLatin1Char(':') + name;
}

QMap<QString, QByteArray> XlsxBuilder::parts() const
{
    // Strict mode changes the spreadsheet and relationship type namespaces. The content types and
    // the Relationships elements belong to the package format and keep theirs in both modes.
    const QString mainNs = m_strict ? QStringLiteral("http://purl.oclc.org/ooxml/spreadsheetml/main")
                                    : QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
    const QString relNs = m_strict ? QStringLiteral("http://purl.oclc.org/ooxml/officeDocument/relationships")
                                   : QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    const QString xmlns = m_prefix.isEmpty() ? QStringLiteral("xmlns=\"%1\"").arg(mainNs)
                                             : QStringLiteral("xmlns:%1=\"%2\"").arg(m_prefix, mainNs);
    const QString header = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
    // A relative target starts from the folder of xl/workbook.xml, an absolute one from the
    // package root: worksheets/sheet1.xml becomes /xl/worksheets/sheet1.xml.
    auto target = [this](const QString& relative) {
        return m_absolute ? QStringLiteral("/xl/") + relative : relative;
    };
    QMap<QString, QByteArray> out;

    QString types = header + QStringLiteral("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                                            "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                                            "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>");
    out.insert(QStringLiteral("[Content_Types].xml"), types.toUtf8());

    out.insert(QStringLiteral("_rels/.rels"),
               (header + QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                        "<Relationship Id=\"rId1\" Type=\"%1/officeDocument\" Target=\"%2\"/>"
                                        "</Relationships>")
                             .arg(relNs, m_absolute ? QStringLiteral("/xl/workbook.xml") : QStringLiteral("xl/workbook.xml")))
                   .toUtf8());

    QString rels = header + QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
    QString sheets;
    for (int i = 0; i < m_sheets.size(); ++i) {
        const QString file = QStringLiteral("worksheets/sheet%1.xml").arg(i + 1);
        // The same rId number goes into the workbook's sheet entry below; it is the link from a
        // sheet's name to its file.
        rels += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"%2/worksheet\" Target=\"%3\"/>")
                    .arg(i + 1)
                    .arg(relNs, target(file));
        sheets += QStringLiteral("<%1 name=\"%2\" sheetId=\"%3\" r:id=\"rId%3\"/>")
                      .arg(el("sheet"), escaped(m_sheets[i].first))
                      .arg(i + 1);
        // One arg() call fills in all four values, so a percent sign followed by a digit in the
        // sheet data is not taken for another placeholder.
        out.insert(QStringLiteral("xl/") + file,
                   (header + QStringLiteral("<%1 %2><%3>%4</%3></%1>")
                                 .arg(el("worksheet"), xmlns, el("sheetData"), m_sheets[i].second))
                       .toUtf8());
    }
    rels += QStringLiteral("<Relationship Id=\"rIdS\" Type=\"%1/styles\" Target=\"%2\"/>").arg(relNs, target(QStringLiteral("styles.xml")));
    if (m_hasShared)
        rels += QStringLiteral("<Relationship Id=\"rIdT\" Type=\"%1/sharedStrings\" Target=\"%2\"/>")
                    .arg(relNs, target(QStringLiteral("sharedStrings.xml")));
    rels += QStringLiteral("</Relationships>");
    out.insert(QStringLiteral("xl/_rels/workbook.xml.rels"), rels.toUtf8());

    out.insert(QStringLiteral("xl/workbook.xml"),
               (header + QStringLiteral("<%1 %2 xmlns:r=\"%3\"><%4%5/><%6>%7</%6></%1>")
                             .arg(el("workbook"), xmlns, relNs, el("workbookPr"),
                                  m_date1904 ? QStringLiteral(" date1904=\"1\"") : QString(), el("sheets"), sheets))
                   .toUtf8());

    QString formats;
    for (const auto& f : m_numberFormats)
        formats += QStringLiteral("<%1 numFmtId=\"%2\" formatCode=\"%3\"/>").arg(el("numFmt")).arg(f.first).arg(escaped(f.second));
    QString xfs;
    const QList<int> cellFormats = m_cellFormats.isEmpty() ? QList<int>{0} : m_cellFormats;
    for (int id : cellFormats)
        xfs += QStringLiteral("<%1 numFmtId=\"%2\" applyNumberFormat=\"1\"/>").arg(el("xf")).arg(id);
    // A cell style format list before cellXfs, whose entries must not count as cell formats.
    out.insert(QStringLiteral("xl/styles.xml"),
               (header + QStringLiteral("<%1 %2><%3 count=\"%4\">%5</%3><%6 count=\"2\"><%7 numFmtId=\"10\"/><%7 numFmtId=\"11\"/></%6>"
                                        "<%8 count=\"%9\">%10</%8></%1>")
                             .arg(el("styleSheet"), xmlns, el("numFmts"))
                             .arg(m_numberFormats.size())
                             .arg(formats, el("cellStyleXfs"), el("xf"), el("cellXfs"))
                             .arg(cellFormats.size())
                             .arg(xfs))
                   .toUtf8());

    if (m_hasShared) {
        QString items;
        for (const QString& item : m_shared)
            items += QStringLiteral("<%1>%2</%1>").arg(el("si"), item);
        out.insert(QStringLiteral("xl/sharedStrings.xml"),
                   (header + QStringLiteral("<%1 %2 count=\"%3\">%4</%1>").arg(el("sst"), xmlns).arg(m_shared.size()).arg(items)).toUtf8());
    }
    for (auto it = m_replaced.constBegin(); it != m_replaced.constEnd(); ++it)
        out.insert(it.key(), it.value());
    // Removal comes last, so a part both replaced and removed is absent. Removing
    // xl/sharedStrings.xml leaves its relationship in place, which gives a package that points at
    // a part it lacks.
    for (const QString& name : m_removed)
        out.remove(name);
    return out;
}

QByteArray XlsxBuilder::build() const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QZipWriter writer(&buffer);
    writer.setCompressionPolicy(QZipWriter::AlwaysCompress);
    const auto all = parts();
    // The map is sorted by name, so of the generated parts [Content_Types].xml is written first,
    // then _rels/.rels, then those under xl.
    for (auto it = all.constBegin(); it != all.constEnd(); ++it)
        writer.addFile(it.key(), it.value());
    // Closing writes the zip's central directory, so the buffer must not be read before this.
    writer.close();
    return buffer.data();
}

// The folder must exist already. The path is returned even if the file cannot be opened, so a
// failure shows up only when the caller reads the file.
QString XlsxBuilder::save(const QString& folder, const QString& fileName) const
{
    const QString path = folder + QLatin1Char('/') + fileName;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(build());
    return path;
}

} // namespace testsupport
