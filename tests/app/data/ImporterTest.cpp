/*
 * Runs the importer base class through small subclasses whose reads are scripted. A test sets the
 * rows or an error and calls invalidateTable(); the next table() call then does the read, evens
 * out the rows and publishes the table with its issues. Signal counters show how often that work
 * happens. The push test follows the finished preview into a project and back out through undo.
 */
#include "app/data/Importer.h"

#include "app/data/support/ImportFixture.h"
#include "app/model/DocumentModel.h"
#include "app/model/StringTable.h"
#include "toolbox/error/Error.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

using importtest::ProjectFixture;
using importtest::rowsOf;

namespace {

// Gives the rows it is told, or throws.
class FakeImporter : public app::data::Importer
{
public:
    FakeImporter()
        : Importer(QStringLiteral("Fake"), QVariantMap{{QStringLiteral("txt"), QStringLiteral("Text files")}})
    {
    }

    void loadWholeData(QList<QStringList>& rows) override
    {
        ++reads;
        // The rows are filled in before the throw, so a failed read leaves data behind and the
        // test can tell whether the importer discards it.
        rows = next;
        if (!error.empty())
            throw toolbox::error::exception(error);
    }

    using Importer::invalidateTable;

    QList<QStringList> next;
    std::string error;
    int reads = 0;
};

// Leaves loadWholeData to the base.
class BareImporter : public app::data::Importer
{
public:
    BareImporter()
        : Importer(QStringLiteral("Bare"), {})
    {
    }
    using Importer::invalidateTable;
};

// Counts the emissions of one signal.
struct Counter
{
    template <typename Signal>
    Counter(app::data::Importer* importer, Signal signal)
    {
        // The lambda holds this counter's address, so the counter must stay where it was built and
        // outlive the signals it listens to.
        QObject::connect(importer, signal, [this] { ++n; });
    }
    int count() const { return n; }
    int n = 0;
};

} // namespace

TEST(Importer, NormalisationEvensOutRowsAndSaysWhat)
{
    const struct
    {
        const char* name;
        // The first row sets the width for the rest, and the messages count it as row 0. In
        // "uneven rows" the header has two cells, so row 1 gains an empty cell and row 2 loses its
        // "3".
        QList<QStringList> rows;
        QList<QStringList> expected;
        // Trimming comes before evening out, as the reported lengths show. In the case with the
        // long header, the third column is empty in both rows and is removed first. Row 1 has then
        // shrunk from 4 cells to 3 when it is reported, and it loses its "x" to fit the width of
        // 2.
        QStringList issues;
    } cases[] = {
        {"empty last row and right column",
         {{"a", "b", ""}, {"1", "2", ""}, {"", "", ""}},
         {{"a", "b"}, {"1", "2"}},
         {"1 empty line(s) removed from the end of the table.", "1 empty column(s) removed from the right side of the table."}},
        {"uneven rows",
         {{"a", "b"}, {"1"}, {"1", "2", "3"}},
         {{"a", "b"}, {"1", ""}, {"1", "2"}},
         {"Row 1 is 1 item(s) long, must be 2, extra empty cells has been added.",
          "Row 2 is 3 item(s) long, must be 2, exceeding items have been removed."}},
        {"empty header cell over data keeps its column", {{"a", ""}, {"1", "2"}}, {{"a", ""}, {"1", "2"}}, {}},
        {"a lone empty header row stays, its cells go",
         {{"", ""}},
         {{}},
         {"2 empty column(s) removed from the right side of the table."}},
        {"rows without cells at the end", {{"a"}, {}, {}}, {{"a"}}, {"2 empty line(s) removed from the end of the table."}},
        {"column empty below a long header goes with its header only when both are empty",
         {{"a", "b", ""}, {"1", "", "", "x"}},
         {{"a", "b"}, {"1", ""}},
         {"1 empty column(s) removed from the right side of the table.",
          "Row 1 is 3 item(s) long, must be 2, exceeding items have been removed."}},
        {"nothing", {}, {}, {}},
    };
    FakeImporter importer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QStringList> rows = c.rows;
        EXPECT_EQ(importer.normalizeTable(rows), c.issues);
        EXPECT_EQ(rows, c.expected);
    }
}

TEST(Importer, TableIsBuiltOnceUntilInvalidated)
{
    importtest::registerTypes();
    FakeImporter importer;
    EXPECT_EQ(importer.table(), nullptr);
    importer.next = {{"Name", "Code"}, {"Ada", "1"}, {"Bob"}};
    Counter issuesSpy(&importer, &app::data::Importer::issuesChanged);
    Counter tableSpy(&importer, &app::data::Importer::tableChanged);
    importer.invalidateTable();
    EXPECT_EQ(tableSpy.count(), 1);
    app::model::StringTable* first = importer.table();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(importer.table(), first);
    EXPECT_EQ(importer.reads, 1);
    EXPECT_EQ(issuesSpy.count(), 1);
    EXPECT_EQ(rowsOf(*first), (QList<QStringList>{{"Name", "Code"}, {"Ada", "1"}, {"Bob", ""}}));
    EXPECT_EQ(importer.issues(), QStringList{"Row 2 is 1 item(s) long, must be 2, extra empty cells has been added."});
    EXPECT_EQ(importer.property("table").value<app::model::StringTable*>(), first);

    // A rebuild keeps the old table alive until the event loop runs.
    QPointer<app::model::StringTable> old(first);
    importer.next = {{"X"}};
    importer.invalidateTable();
    app::model::StringTable* second = importer.table();
    // The old table is still alive here, so its address cannot have been reused and a different
    // pointer proves a new object.
    EXPECT_NE(second, first);
    EXPECT_FALSE(old.isNull());
    QCoreApplication::processEvents();
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(rowsOf(*second), QList<QStringList>{{"X"}});
    // Going from one issue to none also counts as a change, hence the second signal.
    EXPECT_EQ(issuesSpy.count(), 2);
    EXPECT_TRUE(importer.issues().isEmpty());
}

TEST(Importer, AFailedReadGivesAnEmptyTableWithItsReason)
{
    FakeImporter importer;
    importer.next = {{"a"}, {"1"}};
    importer.invalidateTable();
    ASSERT_NE(importer.table(), nullptr);
    importer.error = "Sheet \"X\" is damaged.";
    importer.invalidateTable();
    // Attached after the invalidation, so it counts just what the rebuild emits.
    Counter issuesSpy(&importer, &app::data::Importer::issuesChanged);
    app::model::StringTable* table = nullptr;
    EXPECT_NO_THROW(table = importer.table());
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(rowsOf(*table).isEmpty());
    EXPECT_EQ(importer.issues(), QStringList{"Sheet \"X\" is damaged."});
    EXPECT_EQ(issuesSpy.count(), 1);
    EXPECT_EQ(importer.table(), table);
    EXPECT_EQ(importer.reads, 2);

    BareImporter bare;
    bare.invalidateTable();
    // The base's own loadWholeData ends the same way as a failed read: the table is not null and
    // the message is among the issues.
    ASSERT_NE(bare.table(), nullptr);
    EXPECT_EQ(bare.issues(), QStringList{"Importer::loadWholeData() method must be implemented in the inherited class."});
    EXPECT_FALSE(bare.openFile("anything"));
    EXPECT_EQ(bare.property("id").toString(), "Bare");
}

TEST(Importer, PushCopiesThePreviewIntoTheDocumentAsOneUndoStep)
{
    ProjectFixture project;
    FakeImporter importer;
    EXPECT_FALSE(importer.pushDataIntoModel(project.model.get()));  // no table built yet
    importer.next = {{"Name"}, {"Ada"}};
    importer.invalidateTable();
    app::model::StringTable* preview = importer.table();
    EXPECT_FALSE(importer.pushDataIntoModel(nullptr));
    // Taken after the two refused pushes, so the later difference of 2 belongs to the successful
    // ones alone.
    const int before = project.stack->count();

    ASSERT_TRUE(importer.pushDataIntoModel(project.model.get()));
    // Holding this pointer keeps the table alive after the next push replaces it, so the
    // comparison by address after the undo is meaningful.
    auto firstCopy = project.model->table();
    EXPECT_NE(firstCopy.get(), preview);
    EXPECT_EQ(firstCopy->document(), project.model->document());
    EXPECT_EQ(rowsOf(*firstCopy), (QList<QStringList>{{"Name"}, {"Ada"}}));
    ASSERT_TRUE(importer.pushDataIntoModel(project.model.get()));
    EXPECT_NE(project.model->table(), firstCopy);
    EXPECT_EQ(project.stack->count(), before + 2);

    project.stack->undo();
    EXPECT_EQ(project.model->table(), firstCopy);
    project.stack->undo();
    EXPECT_TRUE(rowsOf(*project.model->table()).isEmpty());
}
