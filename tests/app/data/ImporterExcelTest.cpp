/*
 * Runs ImporterExcel on small workbooks that XlsxBuilder writes to a temporary directory, and on
 * one stored workbook. Two helpers make the XML of cells and rows, the builder packs it,
 * OpenImporter opens the result, and the tests compare the rows and issues. The table depends on
 * the chosen sheet and the skip settings, so a test sets those first, then reads the table and
 * then the issues. Expected system dates come from the same formatter as the importer's, so the
 * tests hold in any locale.
 */
#include "app/data/ImporterExcel.h"

#include "app/data/FormatExcelDateTime.h"
#include "app/data/support/ImportFixture.h"
#include "app/data/support/XlsxBuilder.h"
#include "app/data/xlsx/NumberFormat.h"
#include "app/model/DocumentModel.h"
#include "app/model/StringTable.h"
#include "support/TestSupport.h"
#include "toolbox/logger/Logger.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <iostream>
#include <sstream>

using app::data::ImporterExcel;
using app::data::xlsx::NumberFormat;
using importtest::rowsOf;
using testsupport::XlsxBuilder;

namespace {

// Writes one cell element. The value goes in as raw XML, so it must need no escaping. The style is
// a position in the builder's cellFormats list, and a negative one writes no attribute. With type
// s the value is an index into the shared strings: cell("A1", "0", -1, "s") shows the first of
// them.
QString cell(const char* ref, const char* value, int style = -1, const char* type = nullptr)
{
    QString attributes = QStringLiteral(" r=\"%1\"").arg(QLatin1String(ref));
    if (style >= 0)
        attributes += QStringLiteral(" s=\"%1\"").arg(style);
    if (type)
        attributes += QStringLiteral(" t=\"%1\"").arg(QLatin1String(type));
    // Both texts are filled in by one arg call, so a percent sign followed by a digit in the value
    // is not taken for a placeholder.
    return QStringLiteral("<c%1><v>%2</v></c>").arg(attributes, QString::fromUtf8(value));
}

QString row(int index, const QStringList& cells)
{
    return QStringLiteral("<row r=\"%1\">%2</row>").arg(index).arg(cells.join(QString()));
}

// An importer that opened the builder's workbook.
struct OpenImporter
{
    explicit OpenImporter(const XlsxBuilder& builder)
    {
        importtest::registerTypes();
        // EXPECT is used because googletest's ASSERT macros return from the function, which a
        // constructor does not allow. A failed open is therefore reported, but the test goes on.
        EXPECT_TRUE(importer.openFile(builder.save(dir.path())));
    }

    // Needs a successful open, as the table pointer is used without a check.
    QList<QStringList> rows() { return rowsOf(*importer.table()); }

    // Declared before the importer, so it is destroyed after it and the workbook's directory
    // outlives its reader.
    QTemporaryDir dir;
    ImporterExcel importer;
};

QString systemText(double serial, const char* code)
{
    return app::data::formatExcelDateTime(NumberFormat::dateTimeFromSerial(serial, false), QString::fromLatin1(code));
}

} // namespace

TEST(XlsxImporter, BeforeAnyFileThereIsOneEmptySheet)
{
    ImporterExcel importer;
    EXPECT_EQ(importer.id(), "Excel");
    EXPECT_EQ(importer.supportedFiles(), (QVariantMap{{"xlsx", "Excel files"}}));
    EXPECT_EQ(importer.sheetNames(), QStringList{"Sheet1"});
    EXPECT_EQ(importer.dataSheet(), "");
    // Starts with a row in it, to show that loading replaces the list's content instead of adding
    // to it.
    QList<QStringList> rows{{"left over"}};
    importer.loadWholeData(rows);
    EXPECT_TRUE(rows.isEmpty());
}

TEST(XlsxImporter, CellsKeepTheirSheetColumnsAndSkipsCountRowsAndColumns)
{
    // The used area starts at C5; row 6 has no cell in column D; row 7 holds no cell; row 9 has
    // cells only left of where the skipped columns end.
    XlsxBuilder builder;
    // Columns are counted from C, the leftmost one used, not from A. Row 7 is left out of the
    // table, while the gap at D6 stays an empty text so that 6 keeps its column.
    builder.sheet("S", row(5, {cell("C5", "1"), cell("D5", "2"), cell("E5", "3")}) +
                           row(6, {cell("C6", "4"), cell("E6", "6")}) + "<row r=\"7\"/>" +
                           row(8, {cell("D8", "8")}) + row(9, {cell("C9", "9")}));
    OpenImporter open(builder);
    const struct
    {
        // Counts rows that hold cells, starting at row 5, and the first one left gives the column
        // names. Skipping 3 rows and 2 columns leaves only row 9 without its C9, which is an empty
        // table. Skipping all four rows, all three columns or a negative number gives an empty
        // table as well.
        int skipRows;
        int skipColumns;
        QList<QStringList> rows;
    } cases[] = {
        {0, 0, {{"1", "2", "3"}, {"4", "", "6"}, {"", "8", ""}, {"9", "", ""}}},
        {0, 1, {{"2", "3"}, {"", "6"}, {"8", ""}}},  // the last row, now empty, is dropped
        {1, 0, {{"4", "", "6"}, {"", "8", ""}, {"9", "", ""}}},
        {3, 2, {}},
        {4, 0, {}},
        {0, 3, {}},
        {-1, 0, {}},
        {0, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.skipRows) + " " + std::to_string(c.skipColumns));
        open.importer.setSkipRows(c.skipRows);
        open.importer.setSkipColumns(c.skipColumns);
        EXPECT_EQ(open.rows(), c.rows);
    }
    open.importer.setSkipRows(0);
    open.importer.setSkipColumns(0);
    // Reads the table under the restored settings, so that the issues checked next belong to them
    // and not to the last case.
    open.rows();
    // A row's length runs to its last cell. Row 6 reaches E and counts as full despite its gap;
    // row 8 stops at D with 2 items, and row 9 at C with 1.
    EXPECT_EQ(open.importer.issues(), (QStringList{"Row 2 is 2 item(s) long, must be 3, extra empty cells has been added.",
                                                   "Row 3 is 1 item(s) long, must be 3, extra empty cells has been added."}));
}

TEST(XlsxImporter, SheetsAreChosenByTitleAndASecondFileStartsOver)
{
    importtest::registerTypes();
    QTemporaryDir dir;
    ImporterExcel importer;
    int sheetSignals = 0;
    int namesSignals = 0;
    QObject::connect(&importer, &ImporterExcel::dataSheetChanged, [&] { ++sheetSignals; });
    QObject::connect(&importer, &ImporterExcel::sheetNamesChanged, [&] { ++namesSignals; });

    ASSERT_TRUE(importer.openFile(XlsxBuilder()
                                      .sheet("First", row(1, {cell("A1", "1")}))
                                      .sheet("Second", row(1, {cell("A1", "2")}))
                                      .save(dir.path(), "one.xlsx")));
    EXPECT_EQ(importer.sheetNames(), (QStringList{"First", "Second"}));
    EXPECT_EQ(namesSignals, 1);
    EXPECT_EQ(rowsOf(*importer.table()), QList<QStringList>{{"1"}});
    // Set by property name, which also checks that the property leads to the setter.
    importer.setProperty("dataSheet", "Second");
    EXPECT_EQ(sheetSignals, 1);
    EXPECT_EQ(rowsOf(*importer.table()), QList<QStringList>{{"2"}});
    // Choosing the current sheet again sends no signal.
    importer.setDataSheet("Second");
    EXPECT_EQ(sheetSignals, 1);

    // A file that does not open changes nothing and writes one error line.
    std::ostringstream out;
    std::ostringstream err;
    toolbox::logger::instance().setConsoleStreams(&out, &err);
    EXPECT_FALSE(importer.openFile(dir.filePath("missing.xlsx")));
    // The logger was given pointers to the two local streams, so the console streams must be back
    // before those go out of scope.
    toolbox::logger::instance().setConsoleStreams(&std::cout, &std::cerr);
    const std::string logged = out.str() + err.str();
    // Both streams are joined first, so the check does not depend on which of them gets the error
    // line.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1);
    EXPECT_NE(logged.find("missing.xlsx"), std::string::npos);
    EXPECT_EQ(importer.dataSheet(), "Second");
    EXPECT_EQ(namesSignals, 1);

    ASSERT_TRUE(importer.openFile(XlsxBuilder().sheet("Only", row(1, {cell("A1", "3")})).save(dir.path(), "two.xlsx")));
    // The title chosen in the first workbook is cleared, which counts as a change and sends
    // dataSheetChanged. With no title set, the first sheet is read. Unlike the CSV importer, this
    // one drops the earlier file's rows.
    EXPECT_EQ(importer.dataSheet(), "");
    EXPECT_EQ(sheetSignals, 2);
    EXPECT_EQ(namesSignals, 2);
    EXPECT_EQ(rowsOf(*importer.table()), QList<QStringList>{{"3"}});

    // A sheet that is not there: an empty table and the reason.
    importer.setDataSheet("Gone");
    // The table pointer is still valid for an unknown title; only the rows are gone.
    EXPECT_TRUE(rowsOf(*importer.table()).isEmpty());
    EXPECT_EQ(importer.issues(), QStringList{"The workbook has no sheet named \"Gone\"."});
}

TEST(XlsxImporter, CellsReadAsTheSpreadsheetShowsThem)
{
    XlsxBuilder builder;
    // A cell's style is a position in cellFormats, not a format id: style 1 is 164, and style 4 is
    // the built-in id 10, a percentage with two decimals, so 0.125 reads 12.50%. The third row
    // repeats most styles with other values, above all 0, which has a long time but no long date.
    // C3 has no style and shows its plain number.
    builder.numberFormat(164, "[$-F800]dddd, mmmm dd, yyyy")
        .numberFormat(165, "[$-f400]h:mm:ss AM/PM")
        .numberFormat(166, "yyyy-mm-dd")
        .numberFormat(167, "[$-1234]0.00")
        .numberFormat(168, "[DBNum1]0")
        .cellFormats({0, 164, 165, 166, 10, 167, 168})
        .strings({"Long date", "Long time", "ISO", "Plain", "Percent", "Odd locale", "Unknown token", "Flag", "Text",
                  QString::fromUtf8("one\u2028two")})
        .sheet("S", row(1, {cell("A1", "0", -1, "s"), cell("B1", "1", -1, "s"), cell("C1", "2", -1, "s"),
                            cell("D1", "3", -1, "s"), cell("E1", "4", -1, "s"), cell("F1", "5", -1, "s"),
                            cell("G1", "6", -1, "s"), cell("H1", "7", -1, "s"), cell("I1", "8", -1, "s")}) +
                        row(2, {cell("A2", "45000.75", 1), cell("B2", "45000.75", 2), cell("C2", "45000.75", 3),
                                cell("D2", "45000", 0), cell("E2", "0.125", 4), cell("F2", "2.5", 5),
                                cell("G2", "3.5", 6), cell("H2", "1", -1, "b"), cell("I2", "9", -1, "s")}) +
                        row(3, {cell("A3", "0", 1), cell("B3", "0", 2), cell("C3", "45000", -1), cell("D3", "2.5", 0),
                                cell("E3", "1", 4), cell("F3", "0", 5), cell("G3", "-2", 6), cell("H3", "0", -1, "b"),
                                "<c r=\"I3\" t=\"e\"><v>#REF!</v></c>"}));
    OpenImporter open(builder);
    EXPECT_EQ(open.rows(),
              (QList<QStringList>{
                  {"Long date", "Long time", "ISO", "Plain", "Percent", "Odd locale", "Unknown token", "Flag", "Text"},
                  {systemText(45000.75, "F800"), systemText(45000.75, "F400"), "2023-03-15", "45000", "12.50%", "2.50",
                   "3.5", "TRUE", "one\ntwo"},
                  {"", systemText(0, "F400"), "45000", "2.5", "100.00%", "0.00", "-2", "FALSE", "#REF!"}}));
    // Both sides of the comparison above come from the same formatter, so two empty texts would
    // match unnoticed. This rules that out.
    EXPECT_FALSE(systemText(0, "F400").isEmpty());
    // Two cells use the unsupported format, but it is reported once. Their values 3.5 and -2 still
    // arrive, written in the General format.
    EXPECT_EQ(open.importer.issues(),
              QStringList{"Number format \"[DBNum1]0\": unsupported [DBNum1]; its cells are shown in the General format."});
}

TEST(XlsxImporter, EscapedControlCharactersAreMadeStorable)
{
    XlsxBuilder builder;
    // In workbook strings _xHHHH_ stands for one UTF-16 unit. Escapes are resolved first and the
    // result is then made storable: 000B becomes a line break, 0000 and FFFF go, and half a
    // surrogate pair goes too. The two halves D83D and DE00 join to U+1F600, which is kept.
    builder.strings({"Name", "Code", "line_x000B_break", "nul_x0000_here", "end_xFFFF_", "half_xD800_pair",
                     "pair_xD83D__xDE00_"})
        .sheet("S", row(1, {cell("A1", "0", -1, "s"), cell("B1", "1", -1, "s")}) +
                        row(2, {cell("A2", "2", -1, "s"), cell("B2", "3", -1, "s")}) +
                        row(3, {cell("A3", "4", -1, "s"), cell("B3", "5", -1, "s")}) +
                        row(4, {cell("A4", "6", -1, "s"), cell("B4", "esc_x001B_ff_x000C_", -1, "str")}));
    OpenImporter open(builder);
    EXPECT_EQ(open.rows(), (QList<QStringList>{{"Name", "Code"},
                                               {"line\nbreak", "nulhere"},
                                               {"end", "halfpair"},
                                               {QString::fromUtf8("pair\U0001F600"), "escff\n"}}));
    // The five cells are the four with one bad escape and the formula text in B4. The complete
    // surrogate pair in A4 is not counted. A2 is row 1, because the column names are row 0.
    EXPECT_EQ(open.importer.issues(),
              QStringList{"5 cell(s) held characters a project cannot store, first row 1, column 1: vertical tabs and "
                          "form feeds became line breaks and the others were removed."});
}

TEST(XlsxImporter, EmptyCachedValuesAreEmptyCells)
{
    const struct
    {
        const char* name;
        // The whole element for B2, which sits between filled rows so that its column stays in use
        // whatever it reads as.
        QString cell;
    } cases[] = {
        {"formula number, empty value", "<c r=\"B2\"><f>1/0</f><v></v></c>"},
        {"formula number, empty element", "<c r=\"B2\"><f>A1</f><v/></c>"},
        {"number, blank value", "<c r=\"B2\"><v> </v></c>"},
        {"styled number", "<c r=\"B2\" s=\"1\"><f>A1</f><v/></c>"},
        {"date", "<c r=\"B2\" t=\"d\"><f>TODAY()</f><v></v></c>"},
        {"shared string", "<c r=\"B2\" t=\"s\"><v/></c>"},
        {"boolean", "<c r=\"B2\" t=\"b\"><f>A1=1</f><v></v></c>"},
        {"error", "<c r=\"B2\" t=\"e\"><v/></c>"},
        {"formula text", "<c r=\"B2\" t=\"str\"><f>\"\"</f><v></v></c>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XlsxBuilder builder;
        builder.numberFormat(164, "0.00")
            .cellFormats({0, 164})
            .sheet("S", row(1, {cell("A1", "1"), cell("B1", "2")}) +
                            row(2, {cell("A2", "3"), c.cell}) + row(3, {cell("A3", "4"), cell("B3", "5")}));
        OpenImporter open(builder);
        EXPECT_EQ(open.rows(), (QList<QStringList>{{"1", "2"}, {"3", ""}, {"4", "5"}}));
        // B2 is present in the file, so its row has full length and no added cell is reported,
        // although the text is empty.
        EXPECT_EQ(open.importer.issues(), QStringList());
    }
}

// The used area spans cells that hold a value: a styled empty cell far to the right adds no
// column of empty texts to every row, and a row still reaches its own empty cells within the area.
TEST(XlsxImporter, EmptyStyledCellsFarRightAddNoColumns)
{
    // XFD is the last column a sheet can have, number 16384. If the styled cells there counted,
    // 601 rows would make 9846784 cells, just under the limit of 10000000, so the size check would
    // not stop them.
    QString data;
    for (int r = 1; r <= 600; ++r)
        data += QStringLiteral("<row r=\"%1\"><c r=\"A%1\"><v>%1</v></c><c r=\"B%1\" s=\"0\"/><c r=\"C%1\"><v>3</v></c>"
                               "<c r=\"XFD%1\" s=\"0\"/></row>")
                    .arg(r);
    data += QStringLiteral("<row r=\"601\"><c r=\"A601\"><v>1</v></c><c r=\"B601\" s=\"0\"/></row>");
    OpenImporter open(XlsxBuilder().sheet("S", data));
    const QList<QStringList> rows = open.rows();
    ASSERT_EQ(rows.size(), 601);
    EXPECT_EQ(rows.first(), (QStringList{"1", "", "3"}));
    // B601 is there without a value and counts towards the row's length; C601 is missing and is
    // filled in. That is why the issue below speaks of 2 items.
    EXPECT_EQ(rows.last(), (QStringList{"1", "", ""}));
    EXPECT_EQ(open.importer.issues(), QStringList{"Row 600 is 2 item(s) long, must be 3, extra empty cells has been added."});
}

TEST(XlsxImporter, DamagedSheetsAndHugeAreasGiveAnEmptyTableWithTheReason)
{
    // Each row's far cell would cost a row of 16384 texts.
    QString far = row(1, {cell("A1", "1")});
    // The used area becomes 700 * 16384 = 11468800 cells, above the limit of 10000000, although
    // only 700 cells hold a value. The temporary byte array behind constData lives until the whole
    // statement ends, so the pointer is valid inside cell.
    for (int r = 2; r <= 700; ++r)
        far += row(r, {cell(QStringLiteral("XFD%1").arg(r).toLatin1().constData(), "2")});
    const struct
    {
        const char* name;
        XlsxBuilder builder;
        // A damaged sheet part or an oversized area gives no rows at all. A missing shared string
        // costs only its own cell, so A1 is still read.
        QList<QStringList> rows;
        // Part of the first issue's text, matched with contains, so a case can leave out wording
        // it does not test.
        const char* issue;
    } cases[] = {
        {"far cells", XlsxBuilder().sheet("S", far), {},
         "Sheet \"S\" is too large to import: its used area of 700 rows and 16384 columns holds more than 10000000 cells."},
        {"broken sheet", XlsxBuilder().sheet("S", "<row r=\"1\"><c r=\"A1\"><v>1</v></row>"), {}, "damaged"},
        {"sheet part with content after its root",
         XlsxBuilder().sheet("S", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>").replacePart("xl/worksheets/sheet1.xml",
             "<worksheet/><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>"),
         {}, "The workbook part xl/worksheets/sheet1.xml is damaged"},
        {"missing shared string", XlsxBuilder().sheet("S", row(1, {cell("A1", "1"), cell("B1", "4", -1, "s")})),
         {{"1"}}, "refers to a shared string that is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenImporter open(c.builder);
        EXPECT_EQ(open.rows(), c.rows);
        // Stops the test here if there is no issue, because the next line reads the first entry.
        ASSERT_FALSE(open.importer.issues().isEmpty());
        EXPECT_TRUE(open.importer.issues()[0].contains(QString::fromUtf8(c.issue))) << open.importer.issues()[0].toStdString();
    }
}

TEST(XlsxImporter, WorkbookSavedByLibreOfficeBecomesTheDocumentsTable)
{
    importtest::registerTypes();
    ImporterExcel importer;
    ASSERT_TRUE(importer.openFile(testsupport::dataPath("xlsx/formats.xlsx")));
    EXPECT_EQ(importer.sheetNames(), (QStringList{"Tickets", "Merged"}));
    // Number formats are applied, so prices carry separators and Bob's date has a format of its
    // own. The 13-digit EAN appears in full, without an exponent. Bob's row ends at the EAN, the
    // eighth of nine columns, which explains the issue below.
    const QList<QStringList> expected{
        {"Name", "Price", "Share", "Date", "Time", "Valid", "Note", "EAN", "Double"},
        {"Ada", "1,234.50", "12.5%", "2023-03-15", "10:35:00", "TRUE", "first line\nsecond line", "4006381333931", "2469"},
        {"Bob", "3.00", "", "15-Mar-23", "", "", "", "7", ""}};
    EXPECT_EQ(rowsOf(*importer.table()), expected);
    EXPECT_EQ(importer.issues(), QStringList{"Row 2 is 8 item(s) long, must be 9, extra empty cells has been added."});

    importtest::ProjectFixture project;
    ASSERT_TRUE(importer.pushDataIntoModel(project.model.get()));
    EXPECT_EQ(rowsOf(*project.model->table()), expected);
    // One undo takes back the whole import, column names included, so it must reach the stack as a
    // single step.
    project.stack->undo();
    EXPECT_TRUE(rowsOf(*project.model->table()).isEmpty());

    importer.setDataSheet("Merged");
    // The empty middle cell is kept in both rows, so the third column stays in its place.
    EXPECT_EQ(rowsOf(*importer.table()), (QList<QStringList>{{"wide", "", "right"}, {"a", "", "c"}}));
}
