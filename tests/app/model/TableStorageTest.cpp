#include "app/model/StringTable.h"
#include "app/model/TableCells.h"

#include "ModelTestSupport.h"
#include "app/model/SCVersionHandler.h"
#include "toolbox/error/Error.h"
#include "toolbox/qt/model/serializer/ItemSource.h"
#include "toolbox/qt/model/serializer/Xml.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace app::model;

namespace {

std::shared_ptr<const TableCells> build(const QList<QStringList>& rows)
{
    TableCells::Builder builder;
    for (const QStringList& row : rows)
        builder.appendRow(row);
    return builder.finish();
}

QList<QStringList> rowsOf(const TableCells& cells)
{
    QList<QStringList> rows;
    for (int r = 0; r < cells.rowCount(); ++r)
        rows.append(cells.row(r));
    return rows;
}

QList<QStringList> dataOf(const StringTable& table)
{
    QList<QStringList> rows{table.columns()->strings()};
    for (int i = 0; i < table.count(); ++i)
        rows.append(table.row(i)->strings());
    return rows;
}

// The model map a list of StringLists of Strings holding `rows` gives.
QVariantList mapsOfStringLists(toolbox::qt::model::Document* document, const QList<QStringList>& rows)
{
    QVariantList maps;
    for (const QStringList& row : rows) {
        auto list = std::dynamic_pointer_cast<StringList>(document->construct("app::model::StringList"));
        list->setStrings(row);
        maps.append(list->serialize());
    }
    return maps;
}

} // namespace

TEST(TableCells, RowsKeepTheirOwnWidth)
{
    struct Case
    {
        const char* what;
        QList<QStringList> rows;
        int columns;
    };
    const std::vector<Case> cases = {
        {"none", {}, 0},
        {"rectangular", {{"a", "b"}, {"c", "d"}}, 2},
        {"a wide row opens columns for itself", {{"a"}, {"b", "c", "d"}, {"e"}}, 3},
        {"rows without cells", {{}, {"x"}, {}}, 1},
        {"empty texts and surrogate pairs", {{"", QString::fromUtf8("\U0001F600 \u00e9")}, {"", ""}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto cells = build(c.rows);
        EXPECT_EQ(cells->rowCount(), c.rows.size());
        EXPECT_EQ(cells->columnCount(), c.columns);
        EXPECT_EQ(rowsOf(*cells), c.rows);
        for (int r = 0; r < c.rows.size(); ++r) {
            EXPECT_EQ(cells->width(r), c.rows[r].size());
            // Beyond a row's cells and outside the table there is no text at all.
            EXPECT_TRUE(cells->cell(r, c.rows[r].size()).isNull());
            EXPECT_TRUE(cells->cell(r, -1).isNull());
        }
        EXPECT_TRUE(cells->cell(c.rows.size(), 0).isNull());
        EXPECT_TRUE(cells->row(-1).isEmpty());
    }
}

TEST(TableCells, BuilderStartsAgainAfterFinishAndExtendsGivenCells)
{
    TableCells::Builder builder;
    builder.appendRow({"a", "b"});
    const auto first = builder.finish();
    builder.appendRow({"c"});
    EXPECT_EQ(rowsOf(*builder.finish()), (QList<QStringList>{{"c"}}));
    EXPECT_EQ(rowsOf(*first), (QList<QStringList>{{"a", "b"}}));

    TableCells::Builder more(*first);
    more.appendRow({"x", "y", "z"});
    EXPECT_EQ(rowsOf(*more.finish()), (QList<QStringList>{{"a", "b"}, {"x", "y", "z"}}));
    // The cells it started from are unchanged.
    EXPECT_EQ(rowsOf(*first), (QList<QStringList>{{"a", "b"}}));
}

TEST(StringTable, WritesAndReadsTheModelMapOfStringListsOfStrings)
{
    modeltest::ProjectFixture fixture;
    const QList<QStringList> data = {{"a", "b"}, {"1"}, {}, {"x", "", "line\ntwo"}};
    auto table = fixture.model->table();
    table->setRows(QList<QStringList>{{"Name", "Note"}} + data);

    const QVariantMap map = table->serialize();
    EXPECT_EQ(map.value("model_type").toString(), QStringLiteral("app::model::StringTable"));
    EXPECT_EQ(map.value("items").toList(), mapsOfStringLists(fixture.document.get(), data));

    // Read back into a fresh table of another document.
    modeltest::ProjectFixture other;
    auto copy = std::dynamic_pointer_cast<StringTable>(other.document->construct("app::model::StringTable"));
    copy->deserialize(map, false);
    EXPECT_EQ(dataOf(*copy), (QList<QStringList>{{"Name", "Note"}} + data));
    EXPECT_EQ(copy->serialize(), map);
}

TEST(StringTable, RefusesStoredRowsOfAnotherClassAndKeepsItsRows)
{
    modeltest::ProjectFixture fixture;
    auto table = fixture.model->table();
    table->setRows({{"n"}, {"kept"}});
    const QVariantMap good = table->serialize();
    const QVariantMap cell{{"model_type", "app::model::String"}, {"value", "v"}};
    const QVariantMap row{{"model_type", "app::model::StringList"}, {"items", QVariantList{cell}}};

    struct Case
    {
        const char* what;
        QVariantList items;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"a cell as a row", {cell}, "can not hold items of type app::model::String."},
        {"a row as a cell",
         {QVariantMap{{"model_type", "app::model::StringList"}, {"items", QVariantList{row}}}},
         "can not hold items of type app::model::StringList."},
        {"a row without class", {QVariantMap{{"items", QVariantList{cell}}}}, "proper model type entry"},
        {"a cell without class",
         {QVariantMap{{"model_type", "app::model::StringList"}, {"items", QVariantList{QVariantMap{{"value", "v"}}}}}},
         "proper model type entry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QVariantMap crafted = good;
        crafted.insert("items", QVariantList{row} + c.items);
        try {
            table->deserialize(crafted, false);
            ADD_FAILURE() << "read without error";
        } catch (const toolbox::error::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            // What a file holds is damage, never a fatal error.
            EXPECT_FALSE(e.fatal);
        }
        EXPECT_EQ(dataOf(*table), (QList<QStringList>{{"n"}, {"kept"}}));
    }
}

TEST(StringTable, RowEditsAreOneUndoStepEach)
{
    modeltest::ProjectFixture fixture;
    auto table = fixture.model->table();
    table->setRows({{"n"}, {"1"}, {"2"}, {"3"}});
    const auto list = std::dynamic_pointer_cast<StringList>(fixture.document->construct("app::model::StringList"));
    list->setStrings({"new"});

    struct Case
    {
        const char* what;
        std::function<void()> edit;
        QList<QStringList> rows;
    };
    const std::vector<Case> cases = {
        {"append", [&] { EXPECT_TRUE(table->append(list)); }, {{"1"}, {"2"}, {"3"}, {"new"}}},
        {"insert first", [&] { EXPECT_TRUE(table->insertAfter(-1, list)); }, {{"new"}, {"1"}, {"2"}, {"3"}}},
        {"replace", [&] { EXPECT_TRUE(table->replace(1, list)); }, {{"1"}, {"new"}, {"3"}}},
        {"erase two", [&] { table->erase(1, 5); }, {{"1"}}},
        {"reset", [&] { fixture.document->reset(false); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<QStringList> before = dataOf(*table);
        const int steps = fixture.stack->index();
        c.edit();
        const QList<QStringList> after = dataOf(*table);
        EXPECT_EQ(after.mid(1), c.rows);
        EXPECT_EQ(fixture.stack->index(), steps + 1);
        fixture.stack->undo();
        EXPECT_EQ(dataOf(*table), before);
        fixture.stack->redo();
        EXPECT_EQ(dataOf(*table), after);
        fixture.stack->undo();
    }
    // Only string lists become rows.
    EXPECT_FALSE(table->append(fixture.document->construct("app::model::String")));
    EXPECT_THROW(table->replace(3, list), toolbox::error::exception);
}

TEST(StringTable, CopiesShareTheCellsAndRecordNothing)
{
    modeltest::ProjectFixture fixture;
    auto table = fixture.model->table();
    table->setRows({{"a", "b"}, {"1", "2"}, {"3"}});
    modeltest::ProjectFixture target;
    const int steps = target.stack->count();

    const auto copy = table->copyInto(target.document.get());
    EXPECT_EQ(copy->cells(), table->cells());
    EXPECT_EQ(dataOf(*copy), dataOf(*table));
    EXPECT_EQ(copy->document(), target.document.get());
    EXPECT_EQ(copy->asSmartPtr(), copy);
    EXPECT_EQ(target.stack->count(), steps);

    // New rows in the source leave the copy as it was.
    table->setRows({{"x"}, {"9"}});
    EXPECT_EQ(dataOf(*copy), (QList<QStringList>{{"a", "b"}, {"1", "2"}, {"3"}}));
}

TEST(StringTable, RowViewsKeepTheirRowAndBecomeListsWhenSet)
{
    modeltest::ProjectFixture fixture;
    auto table = fixture.model->table();
    table->setRows({{"a", "b"}, {"1", "2"}, {"3"}});
    const auto view = table->row(1);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->count(), 1);
    EXPECT_EQ(view->stringAt(0), QStringLiteral("3"));
    EXPECT_EQ(table->cell(0, 1), QStringLiteral("2"));
    EXPECT_EQ(table->rowStrings(0), (QStringList{"1", "2"}));
    EXPECT_EQ(table->row(2), nullptr);
    EXPECT_EQ(table->row(-1), nullptr);

    table->setRows({{"a"}, {"other"}});
    EXPECT_EQ(view->strings(), QStringList{"3"});
    view->setStrings({"p", "q"});
    EXPECT_EQ(view->count(), 2);
    EXPECT_EQ(view->strings(), (QStringList{"p", "q"}));
    EXPECT_EQ(dataOf(*table), (QList<QStringList>{{"a"}, {"other"}}));
}

TEST(StringTable, RowChangesAreAnnounced)
{
    modeltest::ProjectFixture fixture;
    auto table = fixture.model->table();
    int counts = 0;
    int documentChanges = 0;
    QObject::connect(table.get(), &StringTable::countChanged, [&] { ++counts; });
    QObject::connect(fixture.document.get(), &toolbox::qt::model::Document::documentChanged,
                     [&] { ++documentChanges; });
    table->setRows({{"a"}, {"1"}});
    EXPECT_EQ(counts, 1);
    EXPECT_GT(documentChanges, 0);
    EXPECT_EQ(table->property("count").toInt(), 1);
}

TEST(StringTable, ReadersOnManyThreadsSeeTheSameCells)
{
    modeltest::ProjectFixture fixture;
    auto table = fixture.model->table();
    QList<QStringList> rows{{"n", "t"}};
    for (int r = 0; r < 2000; ++r)
        rows.append({QString::number(r), QStringLiteral("text %1").arg(r * 7)});
    table->setRows(rows);

    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 8; ++t) {
        readers.emplace_back([&, t] {
            for (int r = t; r < 2000; r += 3) {
                const auto cells = table->cells();
                if (cells->row(r) != rows.at(r + 1) || table->cell(r, 0) != QString::number(r))
                    ++wrong;
            }
        });
    }
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(StringTable, ProjectXmlIsReadIntoCellsAndCraftedRowsAreRefused)
{
    modeltest::registerTypes();
    toolbox::qt::model::serializer::Xml xml(std::make_shared<app::model::SCVersionHandler>(nullptr));
    const auto read = [&](const QByteArray& rows) {
        QByteArray text = R"(<document version="20250301"><table type="app::model::StringTable">)"
                          R"(<items type="QVariantList">)" + rows + "</items></table></document>";
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        return xml.deserialize(&buffer).value("table").toMap();
    };
    const QByteArray goodRows = R"(<item_0 type="app::model::StringList"><items type="QVariantList">)"
                                R"(<item_0 type="app::model::String"><value type="QString" value="a"/></item_0>)"
                                R"(<item_1 type="app::model::String"><value value="null"/></item_1></items></item_0>)"
                                R"(<item_1 type="app::model::StringList"><items type="QVariantList"/></item_1>)";
    modeltest::ProjectFixture fixture;
    auto table = fixture.model->table();
    table->setRows({{"n", "m"}, {"kept"}});
    table->deserialize(read(goodRows), false);
    EXPECT_EQ(dataOf(*table), (QList<QStringList>{{"n", "m"}, {"a", ""}, {}}));

    const QByteArray nested = R"(<item_0 type="app::model::StringList"><items type="QVariantList">)"
                              R"(<item_0 type="app::model::StringList"><items type="QVariantList"/></item_0>)"
                              R"(</items></item_0>)";
    try {
        read(goodRows + nested);
        ADD_FAILURE() << "read without error";
    } catch (const toolbox::error::exception& e) {
        EXPECT_NE(std::string(e.what()).find("can not hold items of type app::model::StringList."), std::string::npos)
            << e.what();
    }
}

TEST(StringTable, SavedTextIsTheTextOfItsPlainMap)
{
    modeltest::ProjectFixture fixture;
    fixture.model->table()->setRows({{"Name", "Note"}, {"a", "<&>"}, {}, {"x", "", "wide"}});
    toolbox::qt::model::serializer::Xml xml(fixture.document->versionHandler());

    // Through the document, which lets the rows reach the writer one at a time.
    QBuffer saved;
    saved.open(QIODevice::WriteOnly);
    fixture.document->serialize(std::make_shared<toolbox::qt::model::serializer::Xml>(xml), &saved);

    // From the plain model map, every row a map.
    QVariantMap map;
    map.insert("type", QStringLiteral("app::model::SCDocument"));
    map.insert("version", fixture.document->versionHandler()->currentVersion());
    map.insert("root", fixture.model->serialize());
    EXPECT_EQ(map.value("root").toMap().value("table").toMap().value("items").userType(), QMetaType::QVariantList);
    QBuffer plain;
    plain.open(QIODevice::WriteOnly);
    xml.serialize(map, &plain);

    EXPECT_EQ(saved.data(), plain.data());
    EXPECT_TRUE(saved.data().contains("<item_1 type=\"app::model::StringList\">"));

    // A map made for the writer reads back as well.
    QVariantMap forWriter;
    {
        toolbox::qt::model::serializer::ItemSourceScope scope;
        forWriter = fixture.model->table()->serialize();
    }
    EXPECT_NE(forWriter.value("items").userType(), QMetaType::QVariantList);
    modeltest::ProjectFixture other;
    other.model->table()->deserialize(forWriter, false);
    EXPECT_EQ(dataOf(*other.model->table()), dataOf(*fixture.model->table()));
}
