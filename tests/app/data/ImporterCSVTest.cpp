/*
 * Takes ImporterCSV from the bytes of a file to its table, its issues and its signals, and on into
 * a project. A test writes a file to a temporary directory, opens it, reads the rows through
 * table() and then reads issues(), which tells what the import had to change. Opened lines are
 * kept in the importer: a new delimiter splits them again, and a further file adds to them. The
 * last test also saves and reloads the project, because text that passes the import must be
 * storable.
 */
#include "app/data/ImporterCSV.h"

#include "app/data/support/ImportFixture.h"
#include "app/model/DocumentModel.h"
#include "app/model/ProjectFile.h"
#include "app/model/SCDocument.h"
#include "app/model/StringTable.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using app::data::ImporterCSV;
using importtest::rowsOf;

namespace {

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    return testsupport::writeFileIn(dir.path(), name, bytes);
}

} // namespace

TEST(CsvImporter, FilesBecomeTablesWithTheirIssues)
{
    const struct
    {
        const char* name;
        // Arrays that contain zero bytes are given with their length, since a plain literal would
        // end at the first one. The UTF-16 case has a two-byte mark and seven units, 16 bytes in
        // all.
        QByteArray bytes;
        const char* delimiter;
        // The first row holds the column names. Outer quotes are gone and doubled quotes are
        // halved, but only in a quoted cell: x""y keeps both. A line break inside quotes comes out
        // as a line feed, whichever kind the file uses.
        QList<QStringList> rows;
        // Row numbers count from the column names as row 0, so the lone comma on the third line is
        // row 2. The line feed that ends the last row is not an empty line; only further ones are
        // counted. The control character issue counts cells, not characters, and 7F is not among
        // the characters replaced or removed.
        QStringList issues;
    } cases[] = {
        {"quotes around delimiters", "h1,h2,h3\na, \"b, c\" ,d", ",", {{"h1", "h2", "h3"}, {"a", "b, c", "d"}}, {}},
        {"doubled quotes in and out of quotes", "a,b\n\"He said, \"\"hi\"\"\",x\"\"y", ",",
         {{"a", "b"}, {"He said, \"hi\"", "x\"\"y"}}, {}},
        {"trailing delimiter and a lone comma", "a,b,c\na,b,\n,\n1,2,3", ",",
         {{"a", "b", "c"}, {"a", "b", ""}, {"", "", ""}, {"1", "2", "3"}},
         {"Row 2 is 2 item(s) long, must be 3, extra empty cells has been added."}},
        {"blanks trimmed outside quotes and kept inside", "  a  ,\" b \"\n1,2", ",", {{"a", " b "}, {"1", "2"}}, {}},
        {"tab keeps commas", "a\tb,c\n1\t2", "\t", {{"a", "b,c"}, {"1", "2"}}, {}},
        {"a delimiter of two colons", "a::b:c\n1::2", "::", {{"a", "b:c"}, {"1", "2"}}, {}},
        {"quoted line feed stays in its cell", "a,b\n\"x\ny\",z\n", ",", {{"a", "b"}, {"x\ny", "z"}}, {}},
        {"a lone quote joins the following lines", "a,b\n5\" screen,x\nc,d", ",",
         {{"a", "b"}, {"5\" screen,x\nc,d", ""}},
         {"Row 1 is 1 item(s) long, must be 2, extra empty cells has been added."}},
        {"CR LF line ends", "a,b\r\n1,2\r\n", ",", {{"a", "b"}, {"1", "2"}}, {}},
        {"the final line feed ends the last row", "a,b\n1,2\n", ",", {{"a", "b"}, {"1", "2"}}, {}},
        {"one empty line after the last row", "a,b\n1,2\n\n", ",", {{"a", "b"}, {"1", "2"}},
         {"1 empty line(s) removed from the end of the table."}},
        {"two empty lines, CR LF", "a,b\r\n1,2\r\n\r\n\r\n", ",", {{"a", "b"}, {"1", "2"}},
         {"2 empty line(s) removed from the end of the table."}},
        {"a line of blanks is an empty line", "a,b\n1,2\n  \n", ",", {{"a", "b"}, {"1", "2"}},
         {"1 empty line(s) removed from the end of the table."}},
        {"CR line ends", "a,b\r1,2\r\"x\ry\",3", ",", {{"a", "b"}, {"1", "2"}, {"x\ny", "3"}}, {}},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" "a,b\n1,2", ",", {{"a", "b"}, {"1", "2"}}, {}},
        {"UTF-16 with its mark", QByteArray("\xFF\xFE" "a\0,\0\xE9\0\n\0001\0,\0002\0", 16), ",",
         {{"a", QString::fromUtf8("\u00e9")}, {"1", "2"}}, {}},
        {"NUL cuts the text and says so", QByteArray("a,b\n1,2\0junk\n3,4", 17), ",", {{"a", "b"}, {"1", "2"}},
         {"book.csv holds a NUL character at byte 7; the rest of the file was not read."}},
        {"empty file", "", ",", {}, {}},
        {"Western single-byte export", "Name,City\nJos\xe9 Garc\xed" "a,M\xe1laga", ",",
         {{"Name", "City"}, {QString::fromUtf8("Jos\u00e9 Garc\u00eda"), QString::fromUtf8("M\u00e1laga")}},
         {"book.csv is not UTF-8 text; it was read as Windows-1252 (Western European)."}},
        {"control characters a project cannot store", "a,b\nx\vy,\x1b[1mz\x7f\ngood,\x01\fend", ",",
         {{"a", "b"}, {"x\ny", QString::fromUtf8("[1mz\x7f")}, {"good", "\nend"}},
         {"3 cell(s) held characters a project cannot store, first row 1, column 1: vertical tabs and form feeds "
          "became line breaks and the others were removed."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        // Each case needs its own importer, because opening a second file would append to the
        // lines of the first.
        ImporterCSV importer;
        importer.setDelimiter(QString::fromUtf8(c.delimiter));
        ASSERT_TRUE(importer.openFile(writeFile(dir, "book.csv", c.bytes)));
        const app::model::StringTable* table = importer.table();
        // An empty file still gives a table, one without rows. The pointer stays null as long as
        // no file could be opened.
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(rowsOf(*table), c.rows);
        EXPECT_EQ(importer.issues(), c.issues);
    }
}

TEST(CsvImporter, DelimiterChangeSplitsTheStoredLinesAgain)
{
    importtest::registerTypes();
    QTemporaryDir dir;
    const QString path = writeFile(dir, "a.csv", "a;b,c\n1;2,3");
    ImporterCSV importer;
    EXPECT_EQ(importer.id(), "CSV");
    EXPECT_EQ(importer.supportedFiles(), (QVariantMap{{"csv", "CSV files"}}));
    EXPECT_EQ(importer.delimiter(), ",");
    ASSERT_TRUE(importer.openFile(path));
    EXPECT_EQ(rowsOf(*importer.table()), (QList<QStringList>{{"a;b", "c"}, {"1;2", "3"}}));
    // With the file gone, the new delimiter can only work on the lines kept in memory.
    QFile::remove(path);

    int delimiterSignals = 0;
    int tableSignals = 0;
    QObject::connect(&importer, &ImporterCSV::delimiterChanged, [&] { ++delimiterSignals; });
    QObject::connect(&importer, &ImporterCSV::tableChanged, [&] { ++tableSignals; });
    // Goes through the property system, as a binding would, so the property's name and its link to
    // the setter are tested too.
    importer.setProperty("delimiter", ";");
    EXPECT_EQ(delimiterSignals, 1);
    EXPECT_EQ(tableSignals, 1);
    EXPECT_EQ(rowsOf(*importer.table()), (QList<QStringList>{{"a", "b,c"}, {"1", "2,3"}}));
    // Setting the same delimiter again must not rebuild the table or send a signal.
    importer.setDelimiter(";");
    EXPECT_EQ(delimiterSignals, 1);
    EXPECT_EQ(tableSignals, 1);
}

TEST(CsvImporter, FilesOpenedOneAfterTheOtherAppendTheirLines)
{
    QTemporaryDir dir;
    ImporterCSV importer;
    // A failed open leaves no table behind and does not hinder the files opened after it.
    EXPECT_FALSE(importer.openFile(dir.filePath("missing.csv")));
    EXPECT_EQ(importer.table(), nullptr);
    ASSERT_TRUE(importer.openFile(writeFile(dir, "one.csv", "name,code\nAda,1")));
    // The first file ends without a line break, yet Bob starts a new row. The second file's first
    // line is data, not another row of column names.
    ASSERT_TRUE(importer.openFile(writeFile(dir, "two.csv", "Bob,2\n")));
    EXPECT_EQ(rowsOf(*importer.table()), (QList<QStringList>{{"name", "code"}, {"Ada", "1"}, {"Bob", "2"}}));
    EXPECT_EQ(importer.issues(), QStringList{});

    importtest::ProjectFixture project;
    ASSERT_TRUE(importer.pushDataIntoModel(project.model.get()));
    EXPECT_EQ(rowsOf(*project.model->table()), (QList<QStringList>{{"name", "code"}, {"Ada", "1"}, {"Bob", "2"}}));
}

TEST(CsvImporter, ImportedControlCharactersNeverBlockASave)
{
    QTemporaryDir dir;
    ImporterCSV importer;
    // Five cells are affected: a column name, then two in the first row and two in the second. The
    // cell with two escape characters counts once and ends up empty. EF BF BE is U+FFFE, and its
    // literal is split before the 7 because a hex escape would swallow the digit.
    ASSERT_TRUE(importer.openFile(writeFile(dir, "book.csv", "Na\x02me,Code\nline\vbreak,\x1b\x1b\nff\fhere,\xef\xbf\xbe" "7")));
    const QList<QStringList> expected{{"Name", "Code"}, {"line\nbreak", ""}, {"ff\nhere", "7"}};
    EXPECT_EQ(rowsOf(*importer.table()), expected);
    // A changed column name is reported ahead of any cell, in words of its own, as it has no row
    // number.
    EXPECT_EQ(importer.issues(),
              QStringList{"5 cell(s) held characters a project cannot store, first the name of column 1: vertical tabs "
                          "and form feeds became line breaks and the others were removed."});

    importtest::ProjectFixture project;
    ASSERT_TRUE(importer.pushDataIntoModel(project.model.get()));
    const QString path = dir.filePath("project.stubcraft");
    ASSERT_EQ(testsupport::errorOf([&] { app::model::saveProject(*project.document, path); }), "no error");
    // A second, fresh project, so the rows compared below can only come from the saved file.
    importtest::ProjectFixture reopened;
    ASSERT_EQ(testsupport::errorOf([&] { app::model::loadProject(*reopened.document, path); }), "no error");
    EXPECT_EQ(rowsOf(*reopened.document->documentModel()->table()), expected);
}
