/*
 * Tests the commands behind importing data into a document's table. One group works on files: the
 * importers yield the dialog filters, and a file's extension then picks the importer that opens
 * it. The other works on the table: a counter replaces its rows as one undo step, and column names
 * are collected for an element. The tests share two helpers, a document with its undo stack and an
 * owner for the importer objects.
 */
#include "UserInterface/DataImportCommands.h"

#include "support/TestSupport.h"

#include "app/model/DocumentModel.h"
#include "app/model/MetaTypes.h"
#include "app/model/SCDocument.h"
#include "app/model/StringTable.h"

#include <QSharedPointer>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

using declarative::CounterRange;
using declarative::DataImportCommands;

namespace {

// An open document without window or scene.
struct Project
{
    Project()
    {
        app::model::registerMetaTypes();
        document = std::make_unique<app::model::SCDocument>(stack);
        model = document->documentModel();
    }

    QList<QStringList> rows() const
    {
        // The column names come first in the result, so data row i of the table is entry i + 1. A
        // whole table can then be compared in one expectation.
        const auto table = model->table();
        QList<QStringList> all{table->columns()->strings()};
        for (int i = 0; i < table->count(); ++i)
            all << table->row(i)->strings();
        return all;
    }

    // Declared before the document that is built on it. Members go in reverse order, so the test's
    // handle on the stack outlives the document.
    QSharedPointer<QUndoStack> stack = QSharedPointer<QUndoStack>::create();
    std::unique_ptr<app::model::SCDocument> document;
    std::shared_ptr<app::model::DocumentModel> model;
};

// Owns what importers() returns. `commands` must stay declared above `made`, because the
// initializer of `made` already calls it. The destructor deletes the importers while `commands`
// still exists.
struct Importers
{
    Importers() : made(commands.importers()) {}
    ~Importers() { qDeleteAll(made); }
    DataImportCommands commands;
    QList<QObject*> made;
};

} // namespace

TEST(DataImportCommands, FiltersListEveryExtensionFirstThenOnePerImporter)
{
    Importers importers;
    EXPECT_EQ(importers.commands.importerTypes(), (QStringList{"CSV", "Excel"}));
    const QVariantList filters = DataImportCommands::importFilters(importers.made);
    QList<QStringList> texts;
    for (const QVariant& filter : filters)
        texts << filter.toStringList();
    // Each filter is a label followed by bare extensions, without dot or star. The first one
    // gathers the extensions of all importers in their order.
    EXPECT_EQ(texts, (QList<QStringList>{{"All Supported Formats", "csv", "xlsx"},
                                         {"CSV files", "csv"},
                                         {"Excel files", "xlsx"}}));
    EXPECT_EQ(DataImportCommands::importFilters({}).size(), 1) << "only the empty \"all\" filter";
}

TEST(DataImportCommands, OpensAFileWithTheImporterOfItsExtensionOrSaysWhy)
{
    Importers importers;
    // The capitals are deliberate: ".CSV" must find the same importer as ".csv".
    const QString csv = testsupport::writeTempFile(QStringLiteral("Routing.CSV"), "a,b\n1,2\n");
    const QString text = testsupport::writeTempFile(QStringLiteral("routing.txt"), "a\n1\n");
    const QString bare = testsupport::writeTempFile(QStringLiteral("routing"), "a\n1\n");
    const QString broken = testsupport::writeTempFile(QStringLiteral("broken.xlsx"), "no zip");
    struct Case
    {
        const char* name;
        QString file;
        QString importer; // the id opened with, or empty for a refusal with `text`
        QString text;
    };
    // A refusal has two sources. With no importer for the extension, the text names extension and
    // path. With an importer that cannot read the file, the text is general. The missing file gets
    // its name by appending "-gone.csv" to an existing path, so its extension is known and only
    // the reading fails.
    const Case cases[] = {
        {"extension in capitals", csv, "CSV", {}},
        {"unknown extension", text, {}, QStringLiteral("Unable to find importer for extension 'txt', path: %1").arg(text)},
        {"no extension", bare, {}, QStringLiteral("Unable to find importer for extension '', path: %1").arg(bare)},
        {"unreadable workbook", broken, {}, "Cannot parse the input file, make sure the data format is correct"},
        {"missing file", testsupport::writeTempFile(QStringLiteral("x.csv"), "a\n") + "-gone.csv", {},
         "Cannot parse the input file, make sure the data format is correct"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap result = DataImportCommands::openDataFile(importers.made, c.file);
        auto* importer = result.value(QStringLiteral("importer")).value<QObject*>();
        if (c.importer.isEmpty()) {
            EXPECT_EQ(importer, nullptr);
            EXPECT_EQ(result.value(QStringLiteral("title")).toString(), QStringLiteral("Error Importing Data"));
            EXPECT_EQ(result.value(QStringLiteral("text")).toString(), c.text);
        } else {
            // Stops here on null, since the next line calls through the pointer.
            ASSERT_NE(importer, nullptr);
            EXPECT_EQ(importer->property("id").toString(), c.importer);
            EXPECT_FALSE(result.contains(QStringLiteral("text")));
        }
    }
}

TEST(DataImportCommands, CounterRulesAgreeBetweenThePopupAndTheTable)
{
    struct Case
    {
        const char* name;
        CounterRange range;
        bool popupGenerates;
        bool tableRefuses;
    };
    // The two rules refuse different things. The popup turns down only a start above the end; the
    // table accepts that but refuses a step of 0 or below. On size, 0 to 100000 makes 100001
    // values and passes, while -1 to 100000 makes 100002 and is refused.
    const Case cases[] = {
        {"defaults", {1, 100, 1, false}, true, false},
        {"largest range", {0, 100000, 1, true}, true, false},
        {"start above end", {10, 5, 1, false}, false, false},
        {"step 0", {1, 10, 0, false}, false, true},
        {"negative step", {1, 10, -1, false}, false, true},
        {"padded to 0", {0, 0, 1, true}, false, true},
        {"one row too many", {-1, 100000, 1, false}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DataImportCommands::canGenerateCounter(c.range), c.popupGenerates);
        EXPECT_EQ(!DataImportCommands::counterRefusal(c.range).isEmpty(), c.tableRefuses);

        Project project;
        project.model->table()->setRows({{"Keep"}, {"me"}});
        // Counted after setRows, so an undo step from the set-up does not disturb the comparison
        // below.
        const int steps = project.stack->count();
        const bool set = DataImportCommands().initModelWithCounter(project.model.get(), c.range, "", "");
        EXPECT_EQ(set, !c.tableRefuses);
        EXPECT_EQ(project.stack->count(), steps + (c.tableRefuses ? 0 : 1));
        // A refusal must leave rows and undo stack as they were; an accepted counter replaces the
        // old columns with a single "Counter" column.
        if (c.tableRefuses)
            EXPECT_EQ(project.rows(), (QList<QStringList>{{"Keep"}, {"me"}}));
        else
            EXPECT_EQ(project.rows().first(), QStringList{"Counter"});
    }
    EXPECT_FALSE(DataImportCommands().initModelWithCounter(nullptr, CounterRange{}, "", ""));
}

TEST(DataImportCommands, ColumnNamesKeepTheElementsOwnColumn)
{
    Project project;
    project.model->table()->setRows({{"Name", "Code"}, {"a", "1"}});
    const app::model::StringTable* table = project.model->table().get();
    struct Case
    {
        const char* name;
        const app::model::StringTable* table;
        // No value and an empty string differ: nullopt adds nothing, while an empty string is a
        // name like others and is appended when the table lacks it.
        std::optional<QString> keep;
        QStringList names;
    };
    const Case cases[] = {
        {"table only", table, std::nullopt, {"Name", "Code"}},
        {"own column present", table, QString("Code"), {"Name", "Code"}},
        {"own column missing", table, QString("Gone"), {"Name", "Code", "Gone"}},
        {"element without column", table, QString(""), {"Name", "Code", ""}},
        {"no table", nullptr, std::nullopt, {}},
        {"no table, own column", nullptr, QString("Gone"), {"Gone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DataImportCommands::columnNames(c.table, c.keep), c.names);
    }
}
