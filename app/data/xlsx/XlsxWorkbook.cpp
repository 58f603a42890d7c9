/*
 * Turns the parts of an .xlsx package into sheet titles, styles, strings and cell values. loadFile
 * and loadData wrap the package in a PartReader, which load follows from the package relationships
 * to the workbook part and on to styles and shared strings. readSheet later fetches one sheet part
 * through that same PartReader and has SheetReader turn it into rows, using the shared strings and
 * calendar found at load. All XML passes through PartXml, a forward-only cursor: an element that
 * child() has entered must be left by text(), skip() or a child() loop run to its end. Damage to a
 * part's structure throws, while a single unreadable value becomes text or an empty string with a
 * warning.
 */
#include "app/data/xlsx/XlsxWorkbook.h"

#include "app/data/xlsx/NumberFormat.h"
#include "toolbox/error/Error.h"
#include "toolbox/qt/zip/BoundedZipReader.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QSet>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>

namespace app::data::xlsx {

namespace {

// The transitional and the strict form of the same vocabulary; PartXml::is() takes either, so one
// code path reads both kinds of file.
const char* const mainNamespaces[] = {"http://schemas.openxmlformats.org/spreadsheetml/2006/main",
                                      "http://purl.oclc.org/ooxml/spreadsheetml/main"};
// Needed apart from the main namespaces because the id that links a sheet to its part is a
// prefixed attribute in one of these.
const char* const relationshipNamespaces[] = {
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "http://purl.oclc.org/ooxml/officeDocument/relationships"};

// Being noreturn, it can end functions such as PartXml::root() and stand in guards without a
// return value after it.
[[noreturn]] void fail(const QString& text)
{
    throw toolbox::error::exception(text.toStdString());
}

struct Relationship
{
    // The full type URI. findByType() compares only its end, since transitional and strict files
    // differ in the start.
    QString type;
    QString target;  // part name, resolved
};

// Reads one XML part from its root down, element by element; SpreadsheetML elements are known by
// local name and namespace, whatever their prefix. Every step throws for damaged XML.
class PartXml
{
public:
    // Fed through a device, which the reader decodes a block at a time; given the bytes whole it
    // would hold them decoded whole too.
    PartXml(const QByteArray& bytes, const QString& name)
        : name(name)
    {
        // The buffer must be filled and open before the reader gets it, and must stay in place
        // afterwards because the reader keeps a pointer to it.
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
    }

    // Enters the root element. No workbook part declares a document type; one that does is refused
    // rather than have its entities expanded.
    void root()
    {
        // atEnd() also turns true on a parse error, so the loop ends for damaged input as well as
        // for input with no element.
        while (!reader.atEnd()) {
            const auto token = reader.readNext();
            if (token == QXmlStreamReader::DTD)
                fail(QStringLiteral("The workbook part %1 declares a document type.").arg(name));
            if (token == QXmlStreamReader::StartElement)
                return;
        }
        // Comes before the "is empty" message so that damaged XML is reported with the parser's
        // own reason and line.
        check();
        fail(QStringLiteral("The workbook part %1 is empty.").arg(name));
    }

    // The next element inside the current one; false when the current one ends.
    bool child()
    {
        // The reader returns false both for the end of the parent and for an error; check() tells
        // them apart, so a false result here is a real end.
        const bool found = reader.readNextStartElement();
        check();
        return found;
    }

    // Elements without any namespace are accepted too; one of the same local name in a foreign
    // namespace is not.
    bool is(const char* local) const
    {
        if (reader.name() != QLatin1String(local))
            return false;
        const QStringRef ns = reader.namespaceUri();
        return ns.isEmpty() || ns == QLatin1String(mainNamespaces[0]) || ns == QLatin1String(mainNamespaces[1]);
    }

    // A copy: the reader hands out its attributes by value.
    QString attribute(const char* local) const
    {
        // Attributes with a namespace are passed over. A missing attribute and an empty one both
        // give an empty string; hasAttribute() tells them apart.
        for (const QXmlStreamAttribute& a : reader.attributes())
            if (a.name() == QLatin1String(local) && a.namespaceUri().isEmpty())
                return a.value().toString();
        return {};
    }

    // readRow() needs this difference: a row without r takes the next index, while a row with an
    // empty r is refused.
    bool hasAttribute(const char* local) const
    {
        for (const QXmlStreamAttribute& a : reader.attributes())
            if (a.name() == QLatin1String(local) && a.namespaceUri().isEmpty())
                return true;
        return false;
    }

    // An unprefixed id does not count. The empty result for a missing id matches no relationship,
    // which leaves the sheet without a part.
    QString relationshipId() const
    {
        for (const QXmlStreamAttribute& a : reader.attributes())
            if (a.name() == QLatin1String("id") &&
                (a.namespaceUri() == QLatin1String(relationshipNamespaces[0]) ||
                 a.namespaceUri() == QLatin1String(relationshipNamespaces[1])))
                return a.value().toString();
        return {};
    }

    // The text of the current element, which it leaves.
    QString text()
    {
        // Text inside child elements is dropped instead of raising an error: "1<x>2</x>3" within
        // the element reads as "13".
        const QString out = reader.readElementText(QXmlStreamReader::SkipChildElements);
        check();
        return out;
    }

    // Leaves the current element with all it holds.
    void skip()
    {
        // Works from the element's start tag or from between its children. Called after the
        // element has already ended, it would leave the parent instead.
        reader.skipCurrentElement();
        check();
    }

    // Reads past the root element to the end: a part that is not well-formed is damaged even
    // where its root element closed early.
    void finish()
    {
        // The callers' loops stop at the root's end tag, so an error after it would otherwise go
        // unnoticed.
        while (!reader.atEnd())
            reader.readNext();
        check();
    }

    // QXmlStreamReader does not throw; it stores its error and stops. Each step that moves the
    // cursor therefore ends with this call.
    void check() const
    {
        if (reader.hasError())
            fail(QStringLiteral("The workbook part %1 is damaged: %2 (line %3).")
                     .arg(name, reader.errorString())
                     .arg(reader.lineNumber()));
    }

    // Declared before the reader so that it is destroyed after it.
    QBuffer buffer;
    QXmlStreamReader reader;
    QString name;
};

// Keeps the trailing slash: "xl/workbook.xml" gives "xl/", and a name without a slash gives an
// empty string.
QString folderOf(const QString& part)
{
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

// A relationship target as a part name: relative to the source part's folder, or absolute.
QString resolveTarget(const QString& sourceFolder, const QString& target)
{
    // Decoded before it is split, so that an escaped slash or dot counts like a plain one. From
    // "xl/worksheets/", "../styles.xml" gives "xl/styles.xml"; "/xl/styles.xml" gives the same
    // from any folder.
    const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
    QStringList parts;
    if (!decoded.startsWith(QLatin1Char('/')))
        parts = sourceFolder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& piece : decoded.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // At the top there is nothing left to remove, so surplus ".." pieces are dropped and the
        // result stays inside the package.
        if (piece == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (piece != QLatin1String(".")) {
            parts << piece;
        }
    }
    return parts.join(QLatin1Char('/'));
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels".
QString relationshipsPartOf(const QString& part)
{
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return folderOf(part) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// Relationships of `sourcePart` ("" for the package), by id; internal targets only.
QHash<QString, Relationship> readRelationships(const XlsxWorkbook::PartReader& parts, const QString& sourcePart,
                                               bool required)
{
    // For the package this yields "/_rels/.rels"; part names carry no leading slash, so the name
    // is spelled out below for that case.
    const QString relsName = relationshipsPartOf(sourcePart.isEmpty() ? QStringLiteral("/") : sourcePart);
    const QString name = sourcePart.isEmpty() ? QStringLiteral("_rels/.rels") : relsName;
    QHash<QString, Relationship> out;
    // A missing part is an error only where the caller requires it; otherwise it means that the
    // source part has no relationships.
    const std::optional<QByteArray> bytes = parts(name);
    if (!bytes) {
        if (required)
            fail(QStringLiteral("The file is no Excel workbook: it has no part %1.").arg(name));
        return out;
    }
    PartXml xml(*bytes, name);
    const QString folder = folderOf(sourcePart);
    xml.root();
    // Matched by local name alone, because these elements belong to the package's relationship
    // namespace, which is() would reject. External targets are left out since they name no part.
    // Of two entries with one id the later wins.
    while (xml.child()) {
        if (xml.reader.name() == QLatin1String("Relationship") &&
            xml.attribute("TargetMode").compare(QLatin1String("External"), Qt::CaseInsensitive) != 0)
            out.insert(xml.attribute("Id"),
                       {xml.attribute("Type"), resolveTarget(folder, xml.attribute("Target"))});
        xml.skip();
    }
    xml.finish();
    return out;
}

// The result points into the hash, so the hash must outlive it and stay unchanged. With several
// matches any of them may be returned, as QHash has no fixed order.
const Relationship* findByType(const QHash<QString, Relationship>& relationships, const char* suffix)
{
    for (auto it = relationships.constBegin(); it != relationships.constEnd(); ++it)
        if (it->type.endsWith(QLatin1String(suffix)))
            return &it.value();
    return nullptr;
}

// A missing attribute arrives as an empty string and so counts as false, as does any other text.
bool isTrue(const QString& value)
{
    return value == QLatin1String("1") || value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// The text of a string item (<si> or <is>): plain text or rich runs joined, phonetic runs left out.
QString readStringItem(PartXml& xml)
{
    // Starts with the cursor on the item and leaves it at the item's end. Runs "Ab" and "c" give
    // "Abc"; escapes are decoded once, on the joined text.
    QString text;
    while (xml.child()) {
        if (xml.is("t")) {
            text += xml.text();
        } else if (xml.is("r")) {
            while (xml.child()) {
                if (xml.is("t"))
                    text += xml.text();
                else
                    xml.skip();
            }
        } else {
            xml.skip();
        }
    }
    return XlsxWorkbook::decodeEscapes(text);
}

// Cells refer to strings by position, so every item adds an entry, even one with empty text.
QStringList readSharedStrings(const QByteArray& bytes, const QString& name)
{
    QStringList strings;
    PartXml xml(bytes, name);
    xml.root();
    while (xml.child()) {
        if (xml.is("si"))
            strings << readStringItem(xml);
        else
            xml.skip();
    }
    xml.finish();
    return strings;
}

// Serial of an ISO 8601 date, date and time, or time; nothing when the text is none of these.
std::optional<double> serialOfIso(const QString& text, bool date1904)
{
    // The date and time are taken as written; a zone or offset in the text does not shift them.
    QDateTime dateTime = QDateTime::fromString(text, Qt::ISODateWithMs);
    QDate date = dateTime.date();
    QTime time = dateTime.time();
    if (!dateTime.isValid()) {
        date = QDate::fromString(text, Qt::ISODate);
        time = QTime(0, 0);
        if (!date.isValid()) {
            time = QTime::fromString(text, Qt::ISODateWithMs);
            if (!time.isValid())
                return std::nullopt;
            // A time alone is a fraction of a day in either calendar: 06:00 is 21600000 / 86400000
            // = 0.25.
            return time.msecsSinceStartOfDay() / 86400000.0;
        }
    }
    // The 1900 calendar counts a 29 February 1900 that did not exist, as serial 60. Dates before 1
    // March therefore count from 31 December 1899 and later ones from a day earlier: 28 February
    // 1900 is 59 and 1 March 1900 is 61. In the 1904 calendar 1 January 1904 is 0.
    qint64 days = 0;
    if (date1904)
        days = QDate(1904, 1, 1).daysTo(date);
    else if (date < QDate(1900, 3, 1))
        days = QDate(1899, 12, 31).daysTo(date);
    else
        days = QDate(1899, 12, 30).daysTo(date);
    // Days before the start of the calendar have no serial; readCell() then keeps the text.
    if (days < 0)
        return std::nullopt;
    // Noon on 1 March 1900 in the 1900 calendar is 61 + 0.5 = 61.5.
    return double(days) + time.msecsSinceStartOfDay() / 86400000.0;
}

struct CellReference
{
    // Both fields are meaningful only after parseReference() returned true; a failed parse may
    // already have set the column.
    int row = -1;
    int column = -1;
};

// "B12" to 0-based row and column; false when it is no reference on the grid.
bool parseReference(const QStringRef& text, CellReference& out)
{
    // Only ASCII letters count as column letters, so "$B$12" has none and is refused.
    int letters = 0;
    while (letters < text.size() && text.at(letters).isLetter() && text.at(letters).unicode() < 128)
        ++letters;
    // Letters alone or digits alone name no cell. This also keeps at(letters) below within the
    // text.
    if (letters == 0 || letters == text.size())
        return false;
    out.column = XlsxWorkbook::columnIndex(text.left(letters));
    bool ok = false;
    // toLongLong() accepts a leading sign, so the first character after the letters must be a
    // digit: "B+5" is refused, while "B12" gives column 1 and row 11.
    const qint64 row = text.mid(letters).toLongLong(&ok);
    if (!ok || out.column < 0 || row < 1 || row > maxRows || !text.at(letters).isDigit())
        return false;
    out.row = int(row - 1);
    return true;
}

QString referenceText(int row, int column)
{
    // Column letters have no zero digit, hence the c - 1 in each step. Column 27 starts with c =
    // 28: 27 % 26 = 1 gives "B", then c = 27 / 26 = 1 gives "A", so "AB".
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar('A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

} // namespace

// Both lists need the same length, since readSheet() uses one index for both. The empty part name
// makes "Sheet1" read as an empty sheet.
XlsxWorkbook::XlsxWorkbook()
    : m_titles{QStringLiteral("Sheet1")}
    , m_sheetPartNames{QString()}
{
}

// Anything that is not a complete escape is copied as it stands.
QString XlsxWorkbook::decodeEscapes(const QString& text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        // An escape is seven characters long, so its closing underscore at i + 6 must still lie
        // within the text.
        if (text.at(i) == '_' && i + 6 < text.size() && text.at(i + 1) == 'x' && text.at(i + 6) == '_') {
            bool ok = false;
            // toUInt() would take a sign as part of the number; the checks below insist that there
            // is none among the four characters.
            const uint code = text.midRef(i + 2, 4).toUInt(&ok, 16);
            if (ok && text.midRef(i + 2, 4).indexOf(QLatin1Char('+')) < 0 &&
                text.midRef(i + 2, 4).indexOf(QLatin1Char('-')) < 0) {
                out += QChar(ushort(code));
                // Steps over the whole escape, so decoded output is not read again:
                // "_x005F_x000D_" becomes the literal text "_x000D_", not a carriage return.
                i += 7;
                continue;
            }
        }
        out += text.at(i++);
    }
    return out;
}

int XlsxWorkbook::columnIndex(const QStringRef& letters)
{
    // Three letters reach at most 18278, so the sum cannot overflow before it is compared with the
    // grid.
    if (letters.isEmpty() || letters.size() > 3)
        return -1;
    int column = 0;
    for (const QChar c : letters) {
        const QChar upper = c.toUpper();
        if (upper < 'A' || upper > 'Z')
            return -1;
        // Base 26 with digits 1 to 26. "XFD" is 24, then 24 * 26 + 6 = 630, then 630 * 26 + 4 =
        // 16384, which returns 16383.
        column = column * 26 + (upper.unicode() - 'A' + 1);
    }
    return column <= maxColumns ? column - 1 : -1;
}

namespace {

// Encrypted workbooks and those of Excel 97-2003 are OLE compound files.
void refuseOleFile(const QByteArray& start, const QString& name)
{
    // Tested before the ZIP reader sees the data, so that the user is told about the encryption or
    // old format.
    static const QByteArray ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (start.startsWith(ole))
        fail(QStringLiteral("'%1' is encrypted or an Excel 97-2003 workbook; only unprotected .xlsx workbooks can be "
                            "read.")
                 .arg(name));
}

// An open package, for parts read after the load.
struct ZipPackage
{
    // The buffer points to these bytes and the ZIP reader to the buffer. The members are therefore
    // declared in this order, to be destroyed in reverse, and the package stays at one address
    // behind a shared_ptr.
    QByteArray bytes;  // of a package read from memory
    QBuffer buffer;
    std::unique_ptr<toolbox::qt::zip::BoundedZipReader> zip;
    QString name;
    qint64 budget = 0;
    // Sum of the sizes of the parts in counted, each added at its first successful read.
    qint64 inflated = 0;
    // Holds the names as the package spells them, so requests that differ only in case count as
    // one part.
    QSet<QString> counted;
};

// Parts of a ZIP package, each within the XML part cap and all within the workbook's budget, a
// part counted once however often it is read. Part names compare without regard to case.
XlsxWorkbook::PartReader zipParts(std::shared_ptr<ZipPackage> package)
{
    // The captured pointer keeps the package open as long as any copy of this function exists,
    // among them the one the workbook stores.
    return [package](const QString& part) -> std::optional<QByteArray> {
        const toolbox::qt::zip::BoundedZipReader& zip = *package->zip;
        // The exact name is tried first; the scan over all entries runs only when that fails.
        const toolbox::qt::zip::ZipEntry* entry = zip.find(part);
        for (auto it = zip.entries().begin(); !entry && it != zip.entries().end(); ++it)
            if (it->name.compare(part, Qt::CaseInsensitive) == 0)
                entry = &*it;
        if (!entry)
            return std::nullopt;
        // A part already counted may be read again even when the budget is used up. With a budget
        // of 100 and parts of 60 and 40 read, a new part has 0 left, but the first may still take
        // up to 100.
        const bool counted = package->counted.contains(entry->name);
        const qint64 left = counted ? package->budget : package->budget - package->inflated;
        // A part over the part cap gets the reader's own refusal.
        if (entry->size <= toolbox::qt::zip::maxXmlPartSize && entry->size > left)
            fail(QStringLiteral("The workbook '%1' is too large: its parts take more than %2 bytes together.")
                     .arg(package->name)
                     .arg(package->budget));
        // The declared size is checked above; the cap holds the data to it.
        QByteArray bytes = zip.read(entry->name, std::min(toolbox::qt::zip::maxXmlPartSize, left));
        // Reached only when the read succeeded; a read that throws uses up none of the budget.
        if (!counted) {
            package->inflated += bytes.size();
            package->counted.insert(entry->name);
        }
        return bytes;
    };
}

} // namespace

void XlsxWorkbook::loadFile(const QString& path, qint64 budget)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Can not open file '%1': %2").arg(path, file.errorString()));
    refuseOleFile(file.peek(8), path);
    // Closed here because the ZIP reader opens the file by its path itself.
    file.close();
    auto package = std::make_shared<ZipPackage>();
    package->name = path;
    package->budget = budget;
    package->zip = std::make_unique<toolbox::qt::zip::BoundedZipReader>(path);
    load(zipParts(package));
}

void XlsxWorkbook::loadData(const QByteArray& bytes, const QString& name, qint64 budget)
{
    // Also runs before the bytes are handed to the package, which then keeps its own QByteArray
    // for sheet reads after this call.
    refuseOleFile(bytes, name);
    auto package = std::make_shared<ZipPackage>();
    package->bytes = bytes;
    package->buffer.setBuffer(&package->bytes);
    package->buffer.open(QIODevice::ReadOnly);
    package->name = name;
    package->budget = budget;
    package->zip = std::make_unique<toolbox::qt::zip::BoundedZipReader>(&package->buffer, name);
    load(zipParts(package));
}

void XlsxWorkbook::load(const PartReader& parts)
{
    // These relationships are required, as they are the only way to the workbook part; its own may
    // be missing, which leaves its sheets without parts.
    const auto package = readRelationships(parts, QString(), true);
    const Relationship* office = findByType(package, "/officeDocument");
    if (!office)
        fail(QStringLiteral("The file is no Excel workbook: its package names no main document."));
    const QString workbookName = office->target;
    const std::optional<QByteArray> workbookBytes = parts(workbookName);
    if (!workbookBytes)
        fail(QStringLiteral("The file is no Excel workbook: it has no part %1.").arg(workbookName));
    const auto relationships = readRelationships(parts, workbookName, false);

    // Everything is gathered in a separate workbook and moved over at the end, so a throw on the
    // way leaves this one as it was. The move also replaces the cached sheet part, which belonged
    // to the previous package.
    XlsxWorkbook loaded;
    // Removes the "Sheet1" that the constructor put in.
    loaded.m_titles.clear();
    loaded.m_sheetPartNames.clear();
    loaded.m_parts = parts;
    PartXml xml(*workbookBytes, workbookName);
    xml.root();
    while (xml.child()) {
        if (xml.is("workbookPr")) {
            loaded.m_date1904 = isTrue(xml.attribute("date1904"));
            xml.skip();
        } else if (xml.is("sheets")) {
            while (xml.child()) {
                if (xml.is("sheet")) {
                    // Title and part name are added together, even when the relationship is
                    // missing, so that both lists keep the same indexes.
                    loaded.m_titles << xml.attribute("name");
                    const auto target = relationships.constFind(xml.relationshipId());
                    loaded.m_sheetPartNames << (target == relationships.constEnd() ? QString() : target->target);
                }
                // Reading attributes does not leave the element, so a sheet entry needs this skip
                // as much as an unknown one.
                xml.skip();
            }
        } else {
            xml.skip();
        }
    }
    xml.finish();
    // Sheets are chosen by title, which the spreadsheet keeps unique without regard to case.
    QSet<QString> folded;
    // Titles are compared case-folded: "Data" and "DATA" in one workbook are refused.
    for (const QString& title : loaded.m_titles) {
        if (folded.contains(title.toCaseFolded()))
            fail(QStringLiteral("The workbook part %1 is damaged: two sheets are named \"%2\".").arg(workbookName, title));
        folded.insert(title.toCaseFolded());
    }

    if (const Relationship* styles = findByType(relationships, "/styles")) {
        if (const std::optional<QByteArray> bytes = parts(styles->target)) {
            PartXml styleXml(*bytes, styles->target);
            styleXml.root();
            while (styleXml.child()) {
                // Other containers are skipped whole. cellStyleXfs holds xf elements too, and
                // counting them would shift the indexes that cells use.
                const bool formats = styleXml.is("numFmts");
                const bool cellFormats = styleXml.is("cellXfs");
                if (!formats && !cellFormats) {
                    styleXml.skip();
                    continue;
                }
                while (styleXml.child()) {
                    if (formats && styleXml.is("numFmt")) {
                        bool ok = false;
                        // A format whose id is no number is passed over; of two with the same id
                        // the later stays.
                        const int id = styleXml.attribute("numFmtId").toInt(&ok);
                        if (ok)
                            loaded.m_customFormats.insert(id, styleXml.attribute("formatCode"));
                    } else if (cellFormats && styleXml.is("xf")) {
                        // Cells name a style by its position here, so each xf adds an entry. A
                        // missing or unreadable id becomes 0 and keeps the later positions right.
                        loaded.m_styleFormats.push_back(styleXml.attribute("numFmtId").toInt());
                    }
                    styleXml.skip();
                }
            }
            styleXml.finish();
        }
    }
    if (const Relationship* strings = findByType(relationships, "/sharedStrings")) {
        if (const std::optional<QByteArray> bytes = parts(strings->target))
            loaded.m_sharedStrings = readSharedStrings(*bytes, strings->target);
    }
    *this = std::move(loaded);
}

QString XlsxWorkbook::numberFormatCode(int style) const
{
    // A style of -1 or past the list falls back to id 0. Custom codes are looked up before
    // built-in ones, so a workbook that defines an id itself has its own code used.
    const int id = style >= 0 && style < int(m_styleFormats.size()) ? m_styleFormats[std::size_t(style)] : 0;
    const auto custom = m_customFormats.constFind(id);
    return custom != m_customFormats.constEnd() ? *custom : NumberFormat::builtinCode(id);
}

namespace {

// Reads the cells of one sheet part.
class SheetReader
{
public:
    // The shared strings are held by reference and must outlive the reader.
    SheetReader(const QByteArray& bytes, const QString& partName, const QString& title,
                const QStringList& sharedStrings, bool date1904)
        : xml(bytes, partName)
        , title(title)
        , sharedStrings(sharedStrings)
        , date1904(date1904)
    {
    }

    // Can run once per object: it uses up the XML and moves the sheet out.
    Sheet read()
    {
        xml.root();
        while (xml.child()) {
            if (!xml.is("sheetData")) {
                xml.skip();
                continue;
            }
            while (xml.child()) {
                if (xml.is("row"))
                    readRow();
                else
                    xml.skip();
            }
        }
        xml.finish();
        return std::move(sheet);
    }

private:
    void warn(const QString& text)
    {
        // Keeps the list short for a badly damaged sheet. Later warnings are dropped, but the
        // cells are still read.
        if (sheet.warnings.size() < 20)
            sheet.warnings << text;
    }

    void readRow()
    {
        Row row;
        // A row without a number follows the one before it: after r="5", index 4, it gets index 5.
        row.index = nextRow;
        if (xml.hasAttribute("r")) {
            bool ok = false;
            const qint64 r = xml.attribute("r").toLongLong(&ok);
            if (!ok || r < 1 || r > maxRows)
                fail(QStringLiteral("Sheet \"%1\" has a row number beyond the grid: %2.")
                         .arg(title, xml.attribute("r")));
            row.index = int(r - 1);
        }
        // Advanced from the row just read, so numbering goes on from there even where rows come
        // out of order.
        nextRow = row.index + 1;
        int nextColumn = 0;
        while (xml.child()) {
            if (!xml.is("c")) {
                xml.skip();
                continue;
            }
            // Called for every cell, since it also moves the cursor past the element and counts
            // it. A cell without a reference after C3 gets column 3, which is D.
            Cell cell = readCell(row.index, nextColumn);
            nextColumn = cell.column + 1;
            // Taken before empty cells are dropped, so the row's width still includes them.
            row.lastColumn = std::max(row.lastColumn, cell.column);
            if (cell.type != Cell::Type::Empty) {
                placeByKey(row.cells, std::move(cell), [](const Cell& c) { return c.column; });
                continue;
            }
            // An empty cell given after a value of the same column replaces it.
            auto at = std::lower_bound(row.cells.begin(), row.cells.end(), cell.column,
                                       [](const Cell& existing, int column) { return existing.column < column; });
            if (at != row.cells.end() && at->column == cell.column)
                row.cells.erase(at);
        }
        // A row element without cells leaves no trace, and does not remove an earlier row of the
        // same number. One with cells replaces that earlier row whole; the two are not merged.
        if (row.lastColumn >= 0)
            placeByKey(sheet.rows, std::move(row), [](const Row& r) { return r.index; });
    }

    // Items usually come in order; one given twice keeps its last content.
    template <typename T, typename Key>
    static void placeByKey(std::vector<T>& items, T&& item, Key key)
    {
        // Needs items sorted by key without duplicates, and keeps them so. In-order input is
        // appended without a search. With columns 0 and 2 present, 1 goes between them and a
        // second 2 overwrites the first.
        if (items.empty() || key(items.back()) < key(item)) {
            items.push_back(std::move(item));
            return;
        }
        auto at = std::lower_bound(items.begin(), items.end(), key(item),
                                   [&key](const T& existing, int k) { return key(existing) < k; });
        if (at != items.end() && key(*at) == key(item))
            *at = std::move(item);
        else
            items.insert(at, std::move(item));
    }

    Cell readCell(int rowIndex, int nextColumn)
    {
        Cell cell;
        cell.column = nextColumn;
        const QString ref = xml.attribute("r");
        if (!ref.isEmpty()) {
            CellReference parsed;
            if (!parseReference(QStringRef(&ref), parsed))
                fail(QStringLiteral("Sheet \"%1\" has a cell reference beyond the grid: %2.").arg(title, ref));
            // Only the column is used; the cell goes to the row element around it, whatever row
            // the reference names.
            cell.column = parsed.column;
        }
        // A parsed reference is already within the grid, so this catches a cell without one that
        // follows column XFD.
        if (cell.column >= maxColumns)
            fail(QStringLiteral("Sheet \"%1\" has a cell beyond column XFD.").arg(title));
        // Counts each cell element, empty and repeated ones too, before its content is read.
        if (++cellCount > maxSheetCells)
            fail(QStringLiteral("Sheet \"%1\" holds more than %2 cells.").arg(title).arg(maxSheetCells));
        bool styleOk = false;
        const int style = xml.attribute("s").toInt(&styleOk);
        // A missing or unreadable style gives -1, which numberFormatCode() treats as id 0.
        cell.style = styleOk ? style : -1;
        const QString type = xml.attribute("t");
        // Optional, so that a missing value differs from an empty one: a "str" cell with an empty
        // value is a String with no text, while one without a value stays Empty.
        std::optional<QString> value;
        std::optional<QString> inlineText;
        while (xml.child()) {
            if (xml.is("v"))
                value = xml.text();
            else if (xml.is("is"))
                inlineText = readStringItem(xml);
            else
                xml.skip();  // formulas and extensions; a formula cell keeps its cached value
        }
        const QString where = referenceText(rowIndex, cell.column);
        if (type == QLatin1String("inlineStr")) {
            // Inline text was already decoded by readStringItem(), so only the fallback value is
            // decoded here. Decoding twice would turn an escaped "_x005F_x000D_" into a carriage
            // return.
            if (inlineText || value) {
                cell.type = Cell::Type::String;
                cell.text = inlineText ? *inlineText : XlsxWorkbook::decodeEscapes(*value);
            }
        } else if (!value || (type != QLatin1String("str") && value->trimmed().isEmpty())) {
            // A cell with a style and no value, or a formula whose cached value is empty: present,
            // and empty.
        } else if (type == QLatin1String("s")) {
            bool ok = false;
            const int i = value->trimmed().toInt(&ok);
            // Set before the index is checked, so a cell with a bad index is an empty String, not
            // an Empty cell. The strings themselves were decoded at load.
            cell.type = Cell::Type::String;
            if (ok && i >= 0 && i < sharedStrings.size())
                cell.text = sharedStrings.at(i);
            else
                warn(QStringLiteral("Cell %1 of sheet \"%2\" refers to a shared string that is missing; it is read as "
                                    "empty.")
                         .arg(where, title));
        } else if (type == QLatin1String("b")) {
            cell.type = Cell::Type::Boolean;
            cell.number = isTrue(value->trimmed()) ? 1 : 0;
        } else if (type == QLatin1String("e")) {
            cell.type = Cell::Type::Error;
            cell.text = *value;
        } else if (type == QLatin1String("str")) {
            cell.type = Cell::Type::String;
            cell.text = XlsxWorkbook::decodeEscapes(*value);
        } else if (type == QLatin1String("d")) {
            // The serial is in the workbook's own calendar: 1 January 2024 is 45292 in the 1900
            // calendar and 43830 in the 1904 one. Text that gives no serial is kept as a String.
            if (const auto serial = serialOfIso(value->trimmed(), date1904)) {
                cell.type = Cell::Type::Date;
                cell.number = *serial;
            } else {
                cell.type = Cell::Type::String;
                cell.text = *value;
                warn(QStringLiteral("Cell %1 of sheet \"%2\" holds a date that does not read: %3.")
                         .arg(where, title, *value));
            }
        } else {
            // Takes cells with no type as well as any type not named above.
            bool ok = false;
            // The C locale reads a point as the decimal mark whatever the system's settings are.
            cell.number = QLocale::c().toDouble(value->trimmed(), &ok);
            cell.type = ok ? Cell::Type::Number : Cell::Type::String;
            if (!ok) {
                cell.text = *value;
                warn(QStringLiteral("Cell %1 of sheet \"%2\" holds a number that does not read: %3.")
                         .arg(where, title, *value));
            }
        }
        return cell;
    }

    PartXml xml;
    QString title;
    const QStringList& sharedStrings;
    bool date1904;
    Sheet sheet;
    // Runs over the whole sheet, unlike nextColumn, which starts again in each row.
    qint64 cellCount = 0;
    int nextRow = 0;
};

} // namespace

Sheet XlsxWorkbook::readSheet(const QString& title) const
{
    // The title must match exactly, including case, even though load() compares titles without
    // case.
    const int index = m_titles.indexOf(title);
    if (index < 0)
        fail(QStringLiteral("The workbook has no sheet named \"%1\".").arg(title));
    const QString& partName = m_sheetPartNames.at(index);
    // A sheet without a part is not an error; it reads as one with no rows and no warnings.
    if (partName.isEmpty() || !m_parts)
        return {};
    // Only the inflated bytes are kept; the cells are parsed again on each call.
    if (partName != m_lastPartName) {
        // Released first: two sheets' parts are never held together.
        m_lastPart = QByteArray();
        // Cleared before the read, so that a part which is missing or throws is not taken for
        // cached next time. No sheet matches the empty name, as those have returned above.
        m_lastPartName.clear();
        const std::optional<QByteArray> bytes = m_parts(partName);
        if (!bytes)
            return {};
        m_lastPart = *bytes;
        m_lastPartName = partName;
    }
    // A part of zero bytes counts as an empty sheet; PartXml::root() would throw for it.
    if (m_lastPart.isEmpty())
        return {};
    return SheetReader(m_lastPart, partName, title, m_sharedStrings, m_date1904).read();
}

} // namespace app::data::xlsx
