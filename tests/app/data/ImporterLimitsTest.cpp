#include "app/data/Importer.h"

#include "app/data/ImporterCSV.h"
#include "app/data/ImporterExcel.h"
#include "app/data/support/ImportFixture.h"
#include "app/data/support/PeakMemory.h"
#include "app/data/support/XlsxBuilder.h"
#include "app/model/ProjectLimits.h"
#include "app/model/StringTable.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <iostream>

namespace {

// Reads `rows` from nowhere.
class RowsImporter : public app::data::Importer
{
public:
    explicit RowsImporter(QList<QStringList> rows)
        : Importer(QStringLiteral("Rows"), {})
        , rows(std::move(rows))
    {
        invalidateTable();
    }

    void loadWholeData(QList<QStringList>& out) override { out = rows; }

    QList<QStringList> rows;
};

QList<QStringList> oneColumn(int rows)
{
    QList<QStringList> table{{QStringLiteral("Number")}};
    const QStringList row{QStringLiteral("7")};
    for (int r = 0; r < rows; ++r)
        table << row;
    return table;
}

} // namespace

// A table no project can hold is refused at import, with the reason as its issue, instead of
// failing every save later.
TEST(ImporterLimits, ATableBeyondTheProjectLimitsIsRefused)
{
    importtest::registerTypes();
    const qint64 most = app::model::ProjectLimits().tableRows;

    RowsImporter fits(oneColumn(3));
    ASSERT_NE(fits.table(), nullptr);
    EXPECT_EQ(fits.table()->count(), 3);
    EXPECT_TRUE(fits.issues().isEmpty());

    RowsImporter over(oneColumn(int(most) + 1));
    ASSERT_NE(over.table(), nullptr);
    EXPECT_EQ(over.table()->count(), 0);
    EXPECT_EQ(over.issues(), QStringList{QStringLiteral("The table has %1 rows; a project holds at most %2.")
                                             .arg(most + 1)
                                             .arg(most)});
}

namespace {

const char* const sheetNamespace = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";

// A sheet part of about `size` bytes that holds one value; the rest is elements the reader skips.
QByteArray paddedSheet(int size)
{
    QByteArray part = QByteArray("<worksheet ") + sheetNamespace +
                      "><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>";
    const QByteArray skipped = "<x a=\"" + QByteArray(1000, 'a') + "\"/>";
    part.reserve(size + skipped.size() + 64);
    while (part.size() < size)
        part += skipped;
    return part + "</worksheet>";
}

// `rows` rows of `cells` empty cells each.
QByteArray emptyCellsSheet(int rows, int cells)
{
    QByteArray row;
    for (int c = 0; c < cells; ++c)
        row += "<c/>";
    QByteArray part = QByteArray("<worksheet ") + sheetNamespace + "><sheetData>";
    part.reserve(rows * (row.size() + 11) + 64);
    for (int r = 0; r < rows; ++r)
        part += "<row>" + row + "</row>";
    return part + "</sheetData></worksheet>";
}

// Every sheet of the builder's workbook reads the part of the first.
testsupport::XlsxBuilder sheetsSharingOnePart(int sheets, const QByteArray& part)
{
    testsupport::XlsxBuilder builder;
    QByteArray rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (int i = 1; i <= sheets; ++i) {
        builder.sheet(QStringLiteral("S%1").arg(i), QString());
        rels += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                               "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>")
                    .arg(i)
                    .toUtf8();
        if (i > 1)
            builder.removePart(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i));
    }
    builder.replacePart(QStringLiteral("xl/_rels/workbook.xml.rels"), rels + "</Relationships>");
    builder.replacePart(QStringLiteral("xl/worksheets/sheet1.xml"), part);
    return builder;
}

// What the import of the file cost beyond what the process held, with the preview it gave.
struct Measured
{
    qint64 peakMiB = -1;
    QList<QStringList> rows;
    QStringList issues;
};

Measured importCsv(const QString& path)
{
    Measured out;
    out.peakMiB = importtest::peakGrowthMiB([&] {
        app::data::ImporterCSV importer;
        ASSERT_TRUE(importer.openFile(path));
        out.rows = importtest::rowsOf(*importer.table());
        out.issues = importer.issues();
    });
    return out;
}

} // namespace

// Files whose split would hold many times their size (20 MB once peaked at 0.5 to 1 GB): each
// stops at a limit, or keeps only what it keeps, within a small multiple of the file.
TEST(ImporterLimits, CsvFilesStopAtTheLimitsWithinASmallMultipleOfTheirSize)
{
    importtest::registerTypes();
    QByteArray letters;
    letters.reserve(20'000'000);
    for (int i = 0; i < 10'000'000; ++i)
        letters += "a,";
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* issue;
    } cases[] = {
        {"20 MB of commas", QByteArray(20'000'000, ','), "The file is too large to import: it holds more than 10000000 cells."},
        {"10 M one-letter cells", letters,
         "The table has more than 2500000 cells that hold text (column names included); a project holds at most "
         "2500000 cells."},
        {"21 M line feeds", QByteArray(21'000'000, '\n'), "empty line(s) removed from the end of the table."},
        {"1 M rows and one more", QByteArray("a\n").repeated(1'000'002), "The table has more than 1000000 rows; a project holds at most 1000000."},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Measured measured = importCsv(testsupport::writeFileIn(dir.path(), QStringLiteral("big.csv"), c.bytes));
        std::cout << c.name << ": peak " << measured.peakMiB << " MiB above the start" << std::endl;
        EXPECT_TRUE(measured.rows.isEmpty());
        ASSERT_EQ(measured.issues.size(), 1);
        EXPECT_TRUE(measured.issues[0].endsWith(QString::fromUtf8(c.issue))) << measured.issues[0].toStdString();
        if (measured.peakMiB >= 0) {
            EXPECT_LT(measured.peakMiB, 250);
        }
    }
}

// Rows without text are held only once text follows them; those at the end are counted, as the
// rows the normalisation removes, however many cells they have.
TEST(ImporterLimits, CsvRowsWithoutTextKeepTheirPlaceAndWidth)
{
    importtest::registerTypes();
    const struct
    {
        const char* name;
        QByteArray bytes;
        QList<QStringList> rows;
        QStringList issues;
    } cases[] = {
        {"between rows", "a,b\n,\n\n , \n1,2", {{"a", "b"}, {"", ""}, {"", ""}, {"", ""}, {"1", "2"}},
         {"Row 2 is 0 item(s) long, must be 2, extra empty cells has been added."}},
        {"at the end", "a,b\n1,2\n,\n\n,,,\n ,", {{"a", "b"}, {"1", "2"}},
         {"4 empty line(s) removed from the end of the table."}},
        {"only", ",\n\n,,", {}, {"2 empty line(s) removed from the end of the table.",
                                  "2 empty column(s) removed from the right side of the table."}},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Measured measured = importCsv(testsupport::writeFileIn(dir.path(), QStringLiteral("rows.csv"), c.bytes));
        EXPECT_EQ(measured.rows, c.rows);
        EXPECT_EQ(measured.issues, c.issues);
    }
}

// A file larger than any table a project holds is not read at all, whatever else was opened.
TEST(ImporterLimits, CsvFilesLargerThanAProjectsTableAreNotRead)
{
    importtest::registerTypes();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.write("a,b\n") == 4);
    // Sparse: the disk holds nothing of it.
    ASSERT_TRUE(file.resize(app::model::ProjectLimits().tableXmlBytes + 1));
    file.close();
    const Measured measured = importCsv(path);
    EXPECT_TRUE(measured.rows.isEmpty());
    EXPECT_EQ(measured.issues,
              QStringList{"huge.csv is too large to import: it takes 896 MiB, more than a project's table holds (896 MiB)."});
    if (measured.peakMiB >= 0) {
        EXPECT_LT(measured.peakMiB, 50);
    }
}

// A workbook whose 24 sheets name one 25 MB part once held every sheet's copy from the load (about
// 1 GB), and a sheet of 10 million empty cells held each of them (about 470 MB).
TEST(ImporterLimits, WorkbooksInflateOnlyTheSheetReadAndHoldNoEmptyCells)
{
    importtest::registerTypes();
    const struct
    {
        const char* name;
        testsupport::XlsxBuilder builder;
        QList<QStringList> rows;
    } cases[] = {
        {"24 sheets naming one 25 MB part", sheetsSharingOnePart(24, paddedSheet(25'000'000)), {{"1"}}},
        {"10 M empty cells", sheetsSharingOnePart(1, emptyCellsSheet(10'000, 1000)), {}},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.builder.save(dir.path());
        QList<QStringList> rows;
        QStringList issues;
        const qint64 peak = importtest::peakGrowthMiB([&] {
            app::data::ImporterExcel importer;
            ASSERT_TRUE(importer.openFile(path));
            for (const QString& title : importer.sheetNames().mid(0, 3)) {
                importer.setDataSheet(title);
                rows = importtest::rowsOf(*importer.table());
                issues = importer.issues();
            }
        });
        std::cout << c.name << ": peak " << peak << " MiB above the start" << std::endl;
        EXPECT_EQ(rows, c.rows);
        EXPECT_TRUE(issues.isEmpty()) << issues.join('\n').toStdString();
        if (peak >= 0) {
            EXPECT_LT(peak, 250);
        }
    }
}
