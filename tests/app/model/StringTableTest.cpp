#include "app/model/StringTable.h"

#include "ModelTestSupport.h"
#include "toolbox/qt/model/Detached.h"

#include <gtest/gtest.h>

using namespace app::model;

namespace {

std::shared_ptr<StringTable> makeTable(toolbox::qt::model::Document* document)
{
    return std::dynamic_pointer_cast<StringTable>(document->construct("app::model::StringTable"));
}

QList<QStringList> contents(const StringTable& table)
{
    QList<QStringList> rows{table.columns()->strings()};
    for (int i = 0; i < table.count(); ++i)
        rows.append(table.row(i)->strings());
    return rows;
}

} // namespace

TEST(StringTable, SetRowsTakesTheHeaderAndStoresRowsAsGiven)
{
    modeltest::ProjectFixture fixture;
    auto table = makeTable(fixture.document.get());
    struct Case
    {
        const char* what;
        QList<QStringList> rows;
        QStringList columns;
        int dataRows;
    };
    const std::vector<Case> cases = {
        {"three rows of two", {{"a", "b"}, {"1", "2"}, {"3", "4"}}, {"a", "b"}, 2},
        {"header only", {{"x", "y", "z"}}, {"x", "y", "z"}, 0},
        {"ragged rows stay ragged", {{"a", "b"}, {"1"}, {"1", "2", "3"}, {}}, {"a", "b"}, 3},
        {"nothing", {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        table->setRows(c.rows);
        EXPECT_EQ(table->columns()->strings(), c.columns);
        ASSERT_EQ(table->count(), c.dataRows);
        for (int i = 0; i < c.dataRows; ++i)
            EXPECT_EQ(table->row(i)->strings(), c.rows.at(i + 1));
    }
}

TEST(StringTable, OneUndoRestoresNamesAndRowsTogether)
{
    modeltest::ProjectFixture fixture;
    auto table = fixture.model->table();
    table->setRows({{"a", "b"}, {"1", "2"}});
    const int steps = fixture.stack->count();
    table->setRows({{"x"}, {"9"}, {"8"}});
    EXPECT_EQ(fixture.stack->count(), steps + 1);
    fixture.stack->undo();
    EXPECT_EQ(contents(*table), (QList<QStringList>{{"a", "b"}, {"1", "2"}}));
    fixture.stack->redo();
    EXPECT_EQ(contents(*table), (QList<QStringList>{{"x"}, {"9"}, {"8"}}));
}

TEST(StringTable, WorksInTheDetachedDocumentWithoutUndo)
{
    modeltest::registerTypes();
    auto& shared = toolbox::qt::model::detached::instance();
    std::shared_ptr<StringTable> table;
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        table = makeTable(&shared.document);
    }
    table->setRows({{"n"}, {"1"}});
    EXPECT_EQ(contents(*table), (QList<QStringList>{{"n"}, {"1"}}));
}

TEST(StringList, StringAtOutsideTheListIsEmpty)
{
    modeltest::ProjectFixture fixture;
    auto list = std::dynamic_pointer_cast<StringList>(fixture.document->construct("app::model::StringList"));
    list->setStrings({"a", "", "c"});
    EXPECT_EQ(list->stringAt(0), QStringLiteral("a"));
    EXPECT_EQ(list->stringAt(2), QStringLiteral("c"));
    EXPECT_EQ(list->stringAt(3), QString());
    EXPECT_EQ(list->stringAt(-1), QString());
    // Only Strings enter the list.
    EXPECT_FALSE(list->append(fixture.document->construct("app::model::StringList")));
    EXPECT_EQ(list->count(), 3);
}
