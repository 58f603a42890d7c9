/*
 * Tests loading a workbook package and reading its sheets as cells with types, styles and
 * positions. Packages are mostly built in memory, loaded, and flattened to short strings that can
 * be compared at once; expected failures are turned into their message text. Damage is met in two
 * places: loading refuses a broken package and keeps the workbook's former content, while a
 * malformed sheet fails when that sheet is read. Lesser damage in a cell becomes a warning and
 * leaves the sheet readable.
 */
#include "app/data/xlsx/XlsxWorkbook.h"

#include "app/data/support/XlsxBuilder.h"
#include "toolbox/error/Error.h"
#include "toolbox/qt/zip/BoundedZipReader.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

using app::data::xlsx::Cell;
using app::data::xlsx::Sheet;
using app::data::xlsx::XlsxWorkbook;
using testsupport::XlsxBuilder;

namespace {

XlsxWorkbook loaded(const XlsxBuilder& builder)
{
    XlsxWorkbook book;
    book.loadData(builder.build(), QStringLiteral("book.xlsx"));
    return book;
}

// Each cell as "column:type:text-or-number:style".
QStringList describe(const Sheet& sheet)
{
    QStringList out;
    for (const auto& row : sheet.rows) {
        QStringList cells;
        for (const Cell& c : row.cells) {
            const char* type = "";
            switch (c.type) {
            case Cell::Type::Empty: type = "empty"; break;
            case Cell::Type::Number: type = "n"; break;
            case Cell::Type::Date: type = "d"; break;
            case Cell::Type::Boolean: type = "b"; break;
            case Cell::Type::Error: type = "e"; break;
            case Cell::Type::String: type = "s"; break;
            }
            // Booleans and dates carry their value in number: true shows as 1, and noon on
            // 2023-03-15 as 45000.5. Fifteen digits keep serials whole, where the default six
            // would cut 45000.5678 to 45000.6.
            const QString value = c.type == Cell::Type::String || c.type == Cell::Type::Error
                                      ? c.text
                                      : c.type == Cell::Type::Empty ? QString() : QString::number(c.number, 'g', 15);
            cells << QStringLiteral("%1:%2:%3:%4").arg(c.column).arg(QLatin1String(type), value).arg(c.style);
        }
        out << QStringLiteral("%1|").arg(row.index) + cells.join(QLatin1Char(' '));
    }
    return out;
}

// Returns the message of the expected kind of error. Other exceptions pass through and fail the
// test, and a silent success yields "no error", which contains none of the texts searched for.
std::string failureText(const std::function<void()>& action)
{
    try {
        action();
    } catch (const toolbox::error::exception& e) {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(Xlsx, NewWorkbookHasOneEmptySheet)
{
    const XlsxWorkbook book;
    EXPECT_EQ(book.sheetTitles(), QStringList{"Sheet1"});
    EXPECT_TRUE(book.readSheet("Sheet1").rows.empty());
    EXPECT_FALSE(book.date1904());
}

TEST(Xlsx, ReadsEveryCellTypeWithItsStyle)
{
    XlsxBuilder builder;
    // The value of a t=s cell is an index into the strings, so 1 means beta. Formulas are not
    // worked out: F2 and I2 give the value stored beside the formula. J2 has a style but no value
    // and K2 is absent, so columns 9 and 10 are missing from the result.
    builder.strings({"alpha", "beta"})
        .sheet("Data", "<row r=\"2\">"
                       "<c r=\"A2\" t=\"s\"><v>1</v></c>"
                       "<c r=\"B2\" s=\"1\"><v>12.5</v></c>"
                       "<c r=\"C2\" t=\"b\"><v>1</v></c>"
                       "<c r=\"D2\" t=\"b\"><v>0</v></c>"
                       "<c r=\"E2\" t=\"e\"><v>#DIV/0!</v></c>"
                       "<c r=\"F2\" t=\"str\"><f>A2&amp;\"x\"</f><v>betax</v></c>"
                       "<c r=\"G2\" t=\"inlineStr\"><is><t>in line</t></is></c>"
                       "<c r=\"H2\" t=\"d\"><v>2023-03-15T12:00:00</v></c>"
                       "<c r=\"I2\"><f>1+1</f><v>2</v></c>"
                       "<c r=\"J2\" s=\"2\"/>"
                       "<c r=\"L2\" t=\"d\"><v>1900-01-01</v></c>"
                       "<c r=\"M2\" t=\"n\"><v>1E3</v></c>"
                       "</row>");
    const Sheet sheet = loaded(builder).readSheet("Data");
    EXPECT_EQ(describe(sheet), QStringList{"1|0:s:beta:-1 1:n:12.5:1 2:b:1:-1 3:b:0:-1 4:e:#DIV/0!:-1 5:s:betax:-1 "
                                           "6:s:in line:-1 7:d:45000.5:-1 8:n:2:-1 11:d:1:-1 12:n:1000:-1"});
    EXPECT_TRUE(sheet.warnings.isEmpty());
}

TEST(Xlsx, SharedStringsJoinRichRunsAndDecodeEscapes)
{
    XlsxBuilder builder;
    // Rich runs are joined in order, but the text inside rPh stays out. _x005F_ stands for an
    // underscore and the result is not decoded again, so _x005F_x0041_ ends as _x0041_ and not as
    // A. _xZZZZ_ has no hexadecimal digits and is kept. The inline string in F1 follows the same
    // rules.
    builder
        .sharedStrings({"<t>plain</t>",
                        "<r><rPr><b/></rPr><t>bold</t></r><r><t xml:space=\"preserve\"> and plain</t></r>",
                        "<t>\xE6\xBC\xA2\xE5\xAD\x97</t><rPh sb=\"0\" eb=\"2\"><t>\xE3\x81\x8B\xE3\x82\x93\xE3\x81\x98</t></rPh>"
                        "<phoneticPr fontId=\"1\"/>",
                        "<t>tab_x0009_end _x005F_x0041_ _xZZZZ_</t>",
                        "<t/>"})
        .sheet("S", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                    "<c r=\"C1\" t=\"s\"><v>2</v></c><c r=\"D1\" t=\"s\"><v>3</v></c><c r=\"E1\" t=\"s\"><v>4</v></c>"
                    "<c r=\"F1\" t=\"inlineStr\"><is><r><t>x</t></r><r><t>y_x000A_z</t></r></is></c></row>");
    const Sheet sheet = loaded(builder).readSheet("S");
    ASSERT_EQ(sheet.rows.size(), 1u);
    QStringList texts;
    for (const Cell& c : sheet.rows[0].cells)
        texts << c.text;
    EXPECT_EQ(texts, (QStringList{"plain", "bold and plain", QString::fromUtf8("\xE6\xBC\xA2\xE5\xAD\x97"),
                                  "tab\tend _x0041_ _xZZZZ_", "", "xy\nz"}));
}

// Empty cells are counted, not held: a row only knows where its last cell, empty or not, stands.
TEST(Xlsx, AbsentAndEmptyCellsAreLeftOutAndRowsKnowTheirLastCell)
{
    XlsxBuilder builder;
    // The unnumbered row after row 5 becomes row 6, index 5. Its first cells take columns 0 and 1,
    // E7 jumps to 4 and the next follows at 5. Only the letter of E7 counts here; its 7 does not
    // move the cell to another row.
    builder.sheet("S", "<row r=\"3\"><c r=\"A3\"><v>1</v></c><c r=\"C3\"><v>3</v></c><c r=\"D3\" s=\"0\"/></row>"
                       "<row r=\"4\"/>"
                       "<row r=\"5\" spans=\"1:3\"><c r=\"B5\"><v>5</v></c></row>"
                       // Without references, rows and cells follow their predecessors.
                       "<row><c><v>6</v></c><c><v>7</v></c><c r=\"E7\"><v>8</v></c><c><v>9</v></c></row>"
                       // Out of order, and a cell given twice keeps the last value.
                       "<row r=\"9\"><c r=\"C9\"><v>1</v></c><c r=\"A9\"><v>2</v></c><c r=\"C9\"><v>3</v></c></row>"
                       "<row r=\"8\"><c r=\"A8\"><v>4</v></c></row>"
                       // Only empty cells, and a value that a later empty cell replaces.
                       "<row r=\"10\"><c r=\"B10\" s=\"1\"/><c r=\"C10\"><v>1</v></c><c r=\"C10\" s=\"2\"/></row>");
    const Sheet sheet = loaded(builder).readSheet("S");
    // Rows and cells come out in ascending order, although row 9 was given before row 8. Row 4 has
    // no cells and vanishes; row 10 has only empty ones and stays as "9|".
    EXPECT_EQ(describe(sheet),
              (QStringList{"2|0:n:1:-1 2:n:3:-1", "4|1:n:5:-1", "5|0:n:6:-1 1:n:7:-1 4:n:8:-1 5:n:9:-1",
                           "7|0:n:4:-1", "8|0:n:2:-1 2:n:3:-1", "9|"}));
    std::vector<int> lastColumns;
    for (const auto& row : sheet.rows)
        lastColumns.push_back(row.lastColumn);
    // Row 3 ends at the empty D3, column 3. Row 5 ends at B5, column 1, despite spans that claim
    // three columns.
    EXPECT_EQ(lastColumns, (std::vector<int>{3, 1, 5, 0, 2, 2}));
}

TEST(Xlsx, StylesGiveNumberFormatCodes)
{
    XlsxBuilder builder;
    // A style is an index into cellFormats. The workbook's own code for id 14 wins over the
    // built-in one, id 10 is built in, and id 999 has no code, so style 4 reads as General. So do
    // -1 and 5, which lie outside the five entries.
    builder.numberFormat(164, "0.000\" kg\"").numberFormat(14, "yyyy-mm-dd").cellFormats({0, 164, 14, 10, 999}).sheet("S", "");
    const XlsxWorkbook book = loaded(builder);
    const struct
    {
        int style;
        const char* code;
    } cases[] = {{-1, "General"}, {0, "General"}, {1, "0.000\" kg\""}, {2, "yyyy-mm-dd"},
                 {3, "0.00%"},    {4, "General"}, {5, "General"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(book.numberFormatCode(c.style).toStdString(), c.code);
    }
}

TEST(Xlsx, PackagesOfEveryFormFindTheirParts)
{
    // 1904-01-02 is serial 1463 in the 1900 system but serial 1 in the 1904 system, so the date
    // cell shows whether the workbook's date system reached the sheet reader.
    const QString data = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"d\"><v>1904-01-02</v></c></row>";
    const QString prefixed = "<x:row r=\"1\"><x:c r=\"A1\" t=\"s\"><x:v>0</x:v></x:c><x:c r=\"B1\" t=\"d\"><x:v>1904-01-02</x:v></x:c></x:row>";
    const struct
    {
        const char* name;
        XlsxBuilder builder;
        double dateSerial;
    } cases[] = {
        {"transitional", XlsxBuilder().strings({"v"}).sheet("One", data).sheet("Two", ""), 1463},
        {"strict", XlsxBuilder().strict().strings({"v"}).sheet("One", data).sheet("Two", ""), 1463},
        {"prefixed", XlsxBuilder().prefix("x").strings({"v"}).sheet("One", prefixed).sheet("Two", ""), 1463},
        {"absolute", XlsxBuilder().absoluteTargets().strings({"v"}).sheet("One", data).sheet("Two", ""), 1463},
        {"1904", XlsxBuilder().date1904().strings({"v"}).sheet("One", data).sheet("Two", ""), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const XlsxWorkbook book = loaded(c.builder);
        EXPECT_EQ(book.sheetTitles(), (QStringList{"One", "Two"}));
        EXPECT_EQ(book.date1904(), std::string(c.name) == "1904");
        const Sheet sheet = book.readSheet("One");
        ASSERT_EQ(sheet.rows.size(), 1u);
        ASSERT_EQ(sheet.rows[0].cells.size(), 2u);
        EXPECT_EQ(sheet.rows[0].cells[0].text, "v");
        EXPECT_EQ(sheet.rows[0].cells[1].number, c.dateSerial);
        EXPECT_TRUE(book.readSheet("Two").rows.empty());
    }
}

// The core-properties relationship comes first, so the workbook must be chosen by relationship
// type and not by position.
TEST(Xlsx, PartsAreFoundThroughRelationshipsNotFixedPaths)
{
    // The workbook lives elsewhere; its sheet is reached with "..", and names differ in case.
    const QByteArray rootRels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                "<Relationship Id=\"a\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>"
                                "<Relationship Id=\"b\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"book/main.xml\"/>"
                                "</Relationships>";
    // Lost names the relationship s9, which the relationships below do not define. Its title is
    // still listed and it reads as a sheet without rows.
    const QByteArray workbook = "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                                "<sheets><sheet name=\"Far\" sheetId=\"1\" r:id=\"s1\"/><sheet name=\"Lost\" sheetId=\"2\" r:id=\"s9\"/></sheets></workbook>";
    // The target is resolved against book/, the folder of the workbook part:
    // ../Sheets/Far%20Away.xml leads to Sheets/Far Away.xml, which matches the stored sheets/far
    // away.xml once letter case is ignored. The external hyperlink names no part of the package
    // and must not disturb the load.
    const QByteArray rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                            "<Relationship Id=\"s1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"../Sheets/Far%20Away.xml\"/>"
                            "<Relationship Id=\"x\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\" Target=\"http://example.com/\" TargetMode=\"External\"/>"
                            "</Relationships>";
    const QByteArray sheet = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                             "<row r=\"1\"><c r=\"A1\"><v>42</v></c></row></sheetData></worksheet>";
    XlsxBuilder builder;
    builder.replacePart("_rels/.rels", rootRels)
        .replacePart("book/main.xml", workbook)
        .replacePart("book/_rels/main.xml.rels", rels)
        .replacePart("sheets/far away.xml", sheet)
        .removePart("xl/workbook.xml");
    QTemporaryDir dir;
    XlsxWorkbook book;
    book.loadFile(builder.save(dir.path()));
    EXPECT_EQ(book.sheetTitles(), (QStringList{"Far", "Lost"}));
    EXPECT_EQ(describe(book.readSheet("Far")), QStringList{"0|0:n:42:-1"});
    EXPECT_TRUE(book.readSheet("Lost").rows.empty());
}

TEST(Xlsx, DamagedCellsAreWarnedAboutAndReadAsEmptyOrText)
{
    XlsxBuilder builder;
    // No strings are added, so index 0 in A1 points nowhere and the cell becomes an empty string.
    // 12abc and someday fail as number and date and are kept as text. Each of the three cells
    // gives one warning.
    builder.sheet("S", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v>12abc</v></c>"
                       "<c r=\"C1\" t=\"d\"><v>someday</v></c></row>");
    const Sheet sheet = loaded(builder).readSheet("S");
    EXPECT_EQ(describe(sheet), QStringList{"0|0:s::-1 1:s:12abc:-1 2:s:someday:-1"});
    ASSERT_EQ(sheet.warnings.size(), 3);
    EXPECT_TRUE(sheet.warnings[0].contains("A1"));
    EXPECT_TRUE(sheet.warnings[0].contains("shared string"));
}

TEST(Xlsx, DamagedPackagesFailWithATextAndLeaveTheWorkbookAsItWas)
{
    const XlsxBuilder good = XlsxBuilder().sheet("Kept", "");
    // Central directory entries that claim another uncompressed size than their data has.
    auto lying = [](quint32 size) {
        QByteArray bytes = XlsxBuilder().sheet("S", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>").build();
        // Finds central directory entries by their signature and overwrites the four bytes at
        // offset 24, the uncompressed size, lowest byte first: 0xC0000000 is written as 00 00 00
        // C0. Stepping on by 4 keeps the search from finding the same entry again.
        for (int at = 0; (at = bytes.indexOf(QByteArray("PK\x01\x02", 4), at)) >= 0; at += 4)
            for (int k = 0; k < 4; ++k)
                bytes[at + 24 + k] = char((size >> (8 * k)) & 0xFF);
        return bytes;
    };
    // A claimed size above the limit is refused for its size, while a claim of 10 bytes does not
    // fit the real data and counts as damage. Sheet titles are compared without regard to letter
    // case, so the two accented titles clash and the message names the second. In the last case
    // the replaced relationships lead the workbook to the string table with the document type.
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"not a zip", QByteArray("a,b\n1,2\n"), "not a ZIP"},
        {"ole", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 more", 13), "Excel 97-2003"},
        {"zip header claiming 3 GiB", lying(0xC0000000u), "larger than the limit"},
        {"zip header claiming 10 bytes", lying(10), "is damaged"},
        {"no package relationships", XlsxBuilder().sheet("S", "").removePart("_rels/.rels").build(), "_rels/.rels"},
        {"no workbook part", XlsxBuilder().sheet("S", "").removePart("xl/workbook.xml").build(), "xl/workbook.xml"},
        {"broken xml", XlsxBuilder().sheet("S", "").replacePart("xl/workbook.xml", "<workbook><sheets>").build(), "damaged"},
        {"root closed before the sheets",
         XlsxBuilder()
             .sheet("S", "")
             .replacePart("xl/workbook.xml", "<workbook/><sheets><sheet name=\"S\" r:id=\"rId1\"/></sheets>")
             .build(),
         "The workbook part xl/workbook.xml is damaged"},
        {"two sheets of one title", XlsxBuilder().sheet("Data", "").sheet(QString::fromUtf8("\u00c9t\u00e9"), "").sheet(QString::fromUtf8("\u00e9T\u00c9"), "").build(),
         "The workbook part xl/workbook.xml is damaged: two sheets are named \"\u00e9T\u00c9\"."},
        {"document type", XlsxBuilder().sheet("S", "").replacePart("xl/sharedStrings.xml",
                                                                     "<!DOCTYPE sst [<!ENTITY a \"aaaa\">]><sst><si><t>&a;</t></si></sst>")
                              .replacePart("xl/_rels/workbook.xml.rels",
                                           "<Relationships><Relationship Id=\"t\" Type=\"x/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>")
                              .build(),
         "document type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a workbook that holds the sheet Kept, so a failed load that
        // cleared or half filled it would show in the titles.
        XlsxWorkbook book = loaded(good);
        const std::string message = failureText([&] { book.loadData(c.bytes, "book.xlsx"); });
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_EQ(book.sheetTitles(), QStringList{"Kept"});
    }
    XlsxWorkbook book;
    EXPECT_NE(failureText([&] { book.loadFile("/nonexistent/book.xlsx"); }).find("/nonexistent/book.xlsx"), std::string::npos);
    EXPECT_EQ(book.sheetTitles(), QStringList{"Sheet1"});
}

TEST(Xlsx, SheetsBeyondTheGridFailWhenRead)
{
    // The grid ends at column XFD and row 1048576; XFE1 and A1048577 lie one step outside. In the
    // fifth case the cell without a reference follows XFD1 and would be the first one past the
    // edge. The last case closes the root early and opens a second, whose rows must not be read as
    // part of the sheet.
    const struct
    {
        const char* data;
        const char* message;
    } cases[] = {
        {"<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>", "XFE1"},
        {"<row r=\"1\"><c r=\"A1048577\"><v>1</v></c></row>", "A1048577"},
        {"<row r=\"1048577\"><c><v>1</v></c></row>", "1048577"},
        {"<row r=\"1\"><c r=\"1A\"><v>1</v></c></row>", "1A"},
        {"<row r=\"1\"><c r=\"XFD1\"><v>1</v></c><c><v>2</v></c></row>", "XFD"},
        {"<row r=\"1\"><c r=\"A1\"><v>1</v></row>", "damaged"},
        {"</sheetData></worksheet><worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>",
         "The workbook part xl/worksheets/sheet1.xml is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        // Loading stands outside failureText: it has to succeed even with these rows, and the
        // error may come only from readSheet.
        const XlsxWorkbook book = loaded(XlsxBuilder().sheet("S", c.data));
        const std::string message = failureText([&] { book.readSheet("S"); });
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
    EXPECT_NE(failureText([] { XlsxWorkbook().readSheet("Nope"); }).find("Nope"), std::string::npos);
}

TEST(Xlsx, ColumnLettersAndEscapes)
{
    // Letters count as digits from 1 to 26, less one at the end: AA is 26 + 1 - 1 = 26, and XFD is
    // 24 * 676 + 6 * 26 + 4 - 1 = 16383, the last column. Input that is beyond it, empty or mixed
    // with digits gives -1.
    const struct
    {
        const char* letters;
        int column;
    } columns[] = {{"A", 0}, {"z", 25}, {"AA", 26}, {"XFD", 16383}, {"XFE", -1}, {"AAAA", -1}, {"", -1}, {"A1", -1}};
    for (const auto& c : columns) {
        const QString letters = QString::fromUtf8(c.letters);
        EXPECT_EQ(XlsxWorkbook::columnIndex(QStringRef(&letters)), c.column) << c.letters;
    }
    // An escape needs four hexadecimal digits: _x12_ is too short, and the plus in _x+123_ is no
    // digit, even though a number parser might take it as a sign.
    EXPECT_EQ(XlsxWorkbook::decodeEscapes("_x0041__x0042_ _x00e9_ _x12_ _x+123_"), QString::fromUtf8("AB \u00e9 _x12_ _x+123_"));
}

// Sheet parts are inflated when their sheet is read, each counted once against the workbook's
// budget, whose end is the usual refusal.
TEST(Xlsx, SheetPartsAreInflatedWhenReadWithinOneBudget)
{
    XlsxBuilder builder;
    // One-letter titles and texts of 500 letters make the three parts equally long, so the size of
    // sheet1 stands for each in the sums below.
    for (const char* title : {"A", "B", "C"})
        builder.sheet(title, QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>%1</t></is></c></row>")
                                 .arg(QString(500, QLatin1Char(title[0]))));
    const QByteArray bytes = builder.build();
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    const toolbox::qt::zip::BoundedZipReader zip(&buffer, "book.xlsx");
    // Adds up the unpacked sizes of the four parts that loading itself takes from the budget.
    qint64 load = 0;
    for (const char* part : {"_rels/.rels", "xl/_rels/workbook.xml.rels", "xl/workbook.xml", "xl/styles.xml"})
        load += zip.find(part)->size;
    const qint64 sheet = zip.find("xl/worksheets/sheet1.xml")->size;

    XlsxWorkbook kept;
    // One byte less than loading needs is already refused, and the workbook stays as new.
    const std::string short1 = failureText([&] { kept.loadData(bytes, "book.xlsx", load - 1); });
    EXPECT_NE(short1.find("is too large"), std::string::npos) << short1;
    EXPECT_EQ(kept.sheetTitles(), QStringList{"Sheet1"});

    XlsxWorkbook book;
    // Leaves room for exactly two sheets after loading.
    book.loadData(bytes, "book.xlsx", load + 2 * sheet);
    EXPECT_EQ(book.readSheet("A").rows.at(0).cells.at(0).text, QString(500, 'A'));
    EXPECT_EQ(book.readSheet("B").rows.at(0).cells.at(0).text, QString(500, 'B'));
    // Sheets A and B have used up the budget by now, so this read succeeds only because A is not
    // charged a second time.
    EXPECT_EQ(book.readSheet("A").rows.at(0).cells.at(0).text, QString(500, 'A'));
    const std::string over = failureText([&] { book.readSheet("C"); });
    EXPECT_EQ(over, QStringLiteral("The workbook 'book.xlsx' is too large: its parts take more than %1 bytes together.")
                        .arg(load + 2 * sheet)
                        .toStdString());
    // The refusal of C leaves a sheet that was already paid for readable.
    EXPECT_EQ(book.readSheet("B").rows.at(0).cells.at(0).text, QString(500, 'B'));
}
