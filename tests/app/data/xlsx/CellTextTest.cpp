/*
 * Checks that the cells of a loaded workbook become the text a spreadsheet program displays. A
 * helper walks one sheet row by row and passes each cell through a CellText built for the same
 * workbook, which also collects issues about formats it cannot show. One test builds a package in
 * memory so that values, cell types and styles can be paired freely; the other reads stored files.
 * Both compare the texts first and then look at the collected issues.
 */
#include "app/data/xlsx/CellText.h"

#include "app/data/support/XlsxBuilder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using app::data::xlsx::CellText;
using app::data::xlsx::DateTime;
using app::data::xlsx::Sheet;
using app::data::xlsx::XlsxWorkbook;
using testsupport::XlsxBuilder;

namespace {

// Row index, then each cell as "column=text".
QStringList texts(const XlsxWorkbook& book, const QString& title, CellText& text)
{
    QStringList out;
    for (const auto& row : book.readSheet(title).rows) {
        QStringList cells;
        for (const auto& cell : row.cells)
            cells << QStringLiteral("%1=%2").arg(cell.column).arg(text(cell));
        out << QString::number(row.index) + QLatin1Char('|') + cells.join(QLatin1Char('|'));
    }
    return out;
}

// Puts the code in front and leaves the numbers unpadded, so 45000 under F800 gives "F800
// 2023-3-15", which the cell's own pattern could not produce.
QString special(const DateTime& value, const QString& code)
{
    return QStringLiteral("%1 %2-%3-%4").arg(code).arg(value.year).arg(value.month).arg(value.day);
}

} // namespace

TEST(Xlsx, CellsReadAsTheSpreadsheetShowsThem)
{
    XlsxBuilder builder;
    // The s attribute counts into cellFormats, not into format ids: s=1 picks 164, s=6 picks 14
    // and s=7 picks 168. s=99 lies beyond the eight entries, so R1 is expected to read as a plain
    // number.
    builder.numberFormat(164, "#,##0.00")
        .numberFormat(165, "[$-F800]dddd, mmmm dd, yyyy")
        .numberFormat(166, "[DBNum1]0")
        .numberFormat(167, "[$-41D]yyyy-mm-dd")
        .numberFormat(168, "[DBNum2]0")
        .cellFormats({0, 164, 165, 166, 167, 9, 14, 168})
        .strings({"a\u2028b", "c\r\nd"})
        .sheet("S", "<row r=\"1\">"
                    "<c r=\"A1\"><v>1234.5</v></c>"
                    "<c r=\"B1\" s=\"1\"><v>1234.5</v></c>"
                    "<c r=\"C1\" s=\"0\"><v>0.1</v></c>"
                    "<c r=\"D1\" s=\"2\"><v>45000</v></c>"
                    "<c r=\"E1\" s=\"3\"><v>2.5</v></c>"
                    "<c r=\"F1\" s=\"3\"><v>3.5</v></c>"
                    "<c r=\"G1\" s=\"4\"><v>45000</v></c>"
                    "<c r=\"H1\" s=\"5\"><v>0.125</v></c>"
                    "<c r=\"I1\" t=\"d\" s=\"6\"><v>2023-03-15</v></c>"
                    "<c r=\"J1\" t=\"d\"><v>2023-03-15</v></c>"
                    "<c r=\"K1\" t=\"b\" s=\"1\"><v>1</v></c>"
                    "<c r=\"L1\" t=\"b\"><v>0</v></c>"
                    "<c r=\"M1\" t=\"e\" s=\"1\"><v>#N/A</v></c>"
                    "<c r=\"N1\" t=\"s\" s=\"1\"><v>0</v></c>"
                    "<c r=\"O1\" t=\"s\"><v>1</v></c>"
                    "<c r=\"P1\" s=\"1\"/>"
                    "<c r=\"Q1\" s=\"7\"><v>1</v></c>"
                    "<c r=\"R1\" s=\"99\"><v>4006381333931</v></c>"
                    "</row>");
    const XlsxWorkbook book = [&] {
        XlsxWorkbook b;
        b.loadData(builder.build(), "book.xlsx");
        return b;
    }();
    CellText text(book, special);
    // P1 holds no value, so column 15 is missing. K1 and M1 carry the grouping format, yet the
    // boolean and the error ignore it. J1 has a date without a date format and therefore shows its
    // serial 45000, while I1 shows the same day through format 14.
    EXPECT_EQ(texts(book, "S", text),
              QStringList{"0|0=1234.5|1=1,234.50|2=0.1|3=F800 2023-3-15|4=2.5|5=3.5|6=2023-03-15|7=13%|"
                          "8=03-15-23|9=45000|10=TRUE|11=FALSE|12=#N/A|13=a\nb|14=c\nd|16=1|"
                          "17=4006381333931"});
    // One line per format that cannot be shown, however many cells use it.
    ASSERT_EQ(text.issues().size(), 2);
    // E1 and F1 share this format, so their two fallbacks to General, 2.5 and 3.5, leave a single
    // issue.
    EXPECT_TRUE(text.issues()[0].contains("[DBNum1]0")) << text.issues()[0].toStdString();
    EXPECT_TRUE(text.issues()[0].contains("General")) << text.issues()[0].toStdString();
    EXPECT_TRUE(text.issues()[1].contains("[DBNum2]0"));
}

TEST(Xlsx, WorkbooksSavedByLibreOfficeReadAsShown)
{
    const struct
    {
        const char* file;
        const char* sheet;
        QStringList expected;
    } cases[] = {
        {"formats.xlsx", "Tickets",
         {"0|0=Name|1=Price|2=Share|3=Date|4=Time|5=Valid|6=Note|7=EAN|8=Double",
          "1|0=Ada|1=1,234.50|2=12.5%|3=2023-03-15|4=10:35:00|5=TRUE|6=first line\nsecond line|7=4006381333931|8=2469",
          "3|0=Bob|1=3.00|3=15-Mar-23|7=7"}},
        {"formats.xlsx", "Merged", {"0|0=wide|2=right", "1|0=a|2=c"}},
        {"dates1904.xlsx", "Dates", {"0|0=When", "1|0=2023-03-15", "2|0=1904-01-01"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.sheet);
        XlsxWorkbook book;
        book.loadFile(testsupport::dataPath(QStringLiteral("xlsx/") + c.file));
        // A new CellText for each case keeps the issues of one file out of the next.
        CellText text(book, special);
        EXPECT_EQ(texts(book, c.sheet, text), c.expected);
        EXPECT_TRUE(text.issues().isEmpty());
    }
}
