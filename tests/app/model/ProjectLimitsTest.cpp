#include "app/model/ProjectLimits.h"

#include "ModelTestSupport.h"
#include "app/model/PageTemplate.h"
#include "app/model/ProjectFile.h"
#include "app/model/SCVersionHandler.h"
#include "app/model/StringTable.h"
#include "app/model/TextElement.h"
#include "toolbox/qt/model/serializer/Xml.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <private/qzipreader_p.h>

#include <gtest/gtest.h>

using namespace app::model;

namespace {

// Column names "c0", "c1", ... then `rows` rows of `columns` copies of `cell` (shared, so large
// tables cost little memory).
QList<QStringList> tableOf(int rows, int columns, const QString& cell)
{
    QStringList names;
    for (int c = 0; c < columns; ++c)
        names << QStringLiteral("c%1").arg(c);
    QStringList row;
    for (int c = 0; c < columns; ++c)
        row << cell;
    QList<QStringList> table{names};
    table.reserve(rows + 1);
    for (int r = 0; r < rows; ++r)
        table << row;
    return table;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Name and bytes of each entry of an archive: what a save writes, without the entries' times.
QList<QPair<QString, QByteArray>> entriesOf(QByteArray archive)
{
    QBuffer buffer(&archive);
    buffer.open(QIODevice::ReadOnly);
    QZipReader reader(&buffer);
    QList<QPair<QString, QByteArray>> out;
    for (const QZipReader::FileInfo& info : reader.fileInfoList())
        out << qMakePair(info.filePath, reader.fileData(info.filePath));
    return out;
}

qint64 documentXmlSize(const QList<QStringList>& rows)
{
    modeltest::ProjectFixture fixture;
    fixture.model->table()->setRows(rows);
    toolbox::qt::model::serializer::Xml xml(std::make_shared<SCVersionHandler>(nullptr));
    QByteArray text;
    QBuffer buffer(&text);
    buffer.open(QIODevice::WriteOnly);
    xml.serialize(fixture.model->serialize(), &buffer);
    return text.size();
}

// What the table adds to the model XML of an otherwise empty project.
qint64 writtenTableSize(const QList<QStringList>& rows)
{
    return documentXmlSize(rows) - documentXmlSize({});
}

// A project with a one-page artwork, one text element and the table.
void fill(modeltest::ProjectFixture& fixture, const QList<QStringList>& rows)
{
    fixture.model->createFromPdf(modeltest::writeTempFile("limits-art.pdf", modeltest::makePdf({{100, 200}})));
    auto page = std::dynamic_pointer_cast<PageTemplate>(fixture.model->pageTemplates()->at(0));
    page->append(QStringLiteral("app::model::TextElement"));
    fixture.model->table()->setRows(rows);
}

QVariant tableOfProject(modeltest::ProjectFixture& fixture)
{
    return fixture.document->documentModel()->serialize().value("table");
}

} // namespace

TEST(ProjectLimits, EstimateBoundsTheTableTheWriterWrites)
{
    struct Case
    {
        const char* name;
        QList<QStringList> rows;
    };
    const std::vector<Case> cases = {
        {"20-character cells", tableOf(50, 10, QString(20, 'x'))},
        {"empty cells", tableOf(40, 3, QString())},
        {"text the writer escapes", tableOf(10, 4, QStringLiteral("<&\"'>\n\t\r end"))},
        {"text beyond ASCII", tableOf(10, 4, QString::fromUtf8("\u00e9\u20ac\U0001F600 \u2028"))},
        {"a wide table", tableOf(3, 150, QStringLiteral("abc"))},
        {"many rows of one cell", tableOf(1200, 1, QStringLiteral("1"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 written = writtenTableSize(c.rows);
        const qint64 estimated = tableXmlSize(c.rows);
        EXPECT_GE(estimated, written);
        // Close enough that the stated capacity is not much below the real one.
        EXPECT_LE(estimated, written + written / 3) << written << " " << c.rows.size();
    }
}

TEST(ProjectLimits, TheStatedLargestTableFitsAndLargerOnesAreRefused)
{
    const ProjectLimits limits;
    // 200,000 rows of 10 columns of 20-character cells.
    EXPECT_EQ(testsupport::errorOf([] { checkTableFits(tableOf(200000, 10, QString(20, 'x'))); }), "no error");
    EXPECT_LE(tableXmlSize(tableOf(200000, 10, QString(20, 'x'))), limits.tableXmlBytes);
    EXPECT_LE(limits.tableXmlBytes, limits.xmlBytes);

    ProjectLimits small;
    small.tableXmlBytes = 4000;
    struct Case
    {
        const char* name;
        QList<QStringList> rows;
        ProjectLimits limits;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"rows", tableOf(int(limits.tableRows) + 1, 1, QStringLiteral("a")), limits,
         "The table has 1000001 rows; a project holds at most 1000000."},
        {"cells", tableOf(int(limits.tableCells / 10), 10, QStringLiteral("a")), limits,
         "The table has 2500010 cells (column names included); a project holds at most 2500000."},
        {"text", tableOf(2, 2, QString(2000, 'x')), small,
         "The table holds more text than a project can store (0 MiB in the project file). Import fewer rows or "
         "columns."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(testsupport::errorOf([&] { checkTableFits(c.rows, c.limits); }), c.error);
    }
    EXPECT_EQ(testsupport::errorOf([&] { checkTableFits(tableOf(1, 2, QString(200, 'x')), small); }), "no error");
}

// Writer and reader share the limits: a project at a limit saves and opens again; one beyond it
// is refused before the old file is touched, and a reader with tighter limits refuses to open it.
TEST(ProjectLimits, AtTheLimitRoundTripsAndBeyondKeepsTheOldFile)
{
    // Long cells leave room in the XML for the other cases.
    const QString cell(40, 'x');
    const QList<QStringList> atLimit = tableOf(3, 3, cell);
    ProjectLimits limits;
    limits.tableCells = 12;
    limits.tableRows = 3;
    limits.elements = 1;

    QTemporaryDir dir;
    const QString path = dir.filePath("p.stubcraft");
    modeltest::ProjectFixture fixture;
    fill(fixture, atLimit);
    saveProject(*fixture.document, path, limits);
    const QByteArray first = readAll(path);
    limits.xmlBytes = QZipReader(path).fileData("project.xml").size();
    saveProject(*fixture.document, path, limits);
    // The same project again; the entries' times follow the clock.
    const QByteArray saved = readAll(path);
    ASSERT_FALSE(entriesOf(saved).isEmpty());
    ASSERT_EQ(entriesOf(saved), entriesOf(first));

    modeltest::ProjectFixture loaded;
    loadProject(*loaded.document, path, limits);
    EXPECT_EQ(tableOfProject(loaded), tableOfProject(fixture));

    struct Case
    {
        const char* name;
        QList<QStringList> rows;
        bool extraElement;
        std::string error;
        std::string openError;
    };
    const std::vector<Case> cases = {
        {"a row more", tableOf(4, 2, QStringLiteral("cell")), false,
         "The project can not be saved: it holds more than 3 table rows, the most a project holds.",
         "The project can not be opened: it holds more than 3 table rows, the most a project holds."},
        {"a cell more", tableOf(2, 5, QStringLiteral("c")), false,
         "The project can not be saved: it holds more than 12 table cells, the most a project holds.",
         "The project can not be opened: it holds more than 12 table cells, the most a project holds."},
        {"a character more", tableOf(3, 3, cell + 'x'), false,
         "The document can not be saved: its XML takes ", "The entry 'project.xml' in '"},
        {"an element more", atLimit, true,
         "The project can not be saved: it holds more than 1 elements, the most a project holds.",
         "The project can not be opened: it holds more than 1 elements, the most a project holds."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        modeltest::ProjectFixture over;
        fill(over, c.rows);
        if (c.extraElement) {
            auto page = std::dynamic_pointer_cast<PageTemplate>(over.model->pageTemplates()->at(0));
            page->append(QStringLiteral("app::model::TextElement"));
        }
        const std::string error = testsupport::errorOf([&] { saveProject(*over.document, path, limits); });
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(readAll(path), saved);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"p.stubcraft"});

        // Saved without those limits, the project is refused by a reader that keeps them.
        const QString unlimited = dir.filePath("unlimited.stubcraft");
        saveProject(*over.document, unlimited);
        const QVariant before = tableOfProject(loaded);
        // The XML cap would refuse the larger ones first; here each cap is shown alone.
        ProjectLimits openLimits = limits;
        if (c.openError.rfind("The entry", 0) != 0)
            openLimits.xmlBytes = ProjectLimits().xmlBytes;
        const std::string openError =
            testsupport::errorOf([&] { loadProject(*loaded.document, unlimited, openLimits); });
        EXPECT_EQ(openError.rfind(c.openError, 0), 0u) << openError;
        EXPECT_EQ(tableOfProject(loaded), before);
        QFile::remove(unlimited);
    }
}
