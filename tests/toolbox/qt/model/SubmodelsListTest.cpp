#include "toolbox/qt/model/SubmodelsList.h"

#include "TestModels.h"
#include "toolbox/error/Error.h"

#include <gtest/gtest.h>

using namespace toolbox::qt::model;
using testmodels::TreeFixture;

namespace {

// Three leaves named a, b, c in f.leaves.
std::vector<std::shared_ptr<DataStore>> fillThree(TreeFixture& f)
{
    std::vector<std::shared_ptr<DataStore>> made;
    for (const char* name : {"a", "b", "c"}) {
        auto leaf = f.document->construct("testmodels::Leaf");
        f.leaves->append(leaf);
        leaf->set_dataProperty("name", name);
        made.push_back(leaf);
    }
    f.stack->clear();
    return made;
}

QString names(SubmodelsList* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->at(i)->get_dataProperty("name").toString();
    return out.join(",");
}

} // namespace

TEST(SubmodelsListInsert, Positions)
{
    struct Case {
        const char* name;
        int index;
        const char* expected;
    } cases[] = {
        {"-1 puts first", -1, "m,a,b,c"},
        {"-5 puts first", -5, "m,a,b,c"},
        {"0 after first", 0, "a,m,b,c"},
        {"count-1 appends", 2, "a,b,c,m"},
        {"7 appends", 7, "a,b,c,m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TreeFixture f;
        fillThree(f);
        auto m = f.document->construct("testmodels::Leaf");
        ASSERT_TRUE(f.leaves->insertAfter(c.index, m));
        m->set_dataProperty("name", "m");
        EXPECT_EQ(names(f.leaves), c.expected);
        EXPECT_EQ(m->root(), f.leaves);
        EXPECT_EQ(f.leaves->get_itemsRaw().size(), 4);
    }
}

TEST(SubmodelsListInsert, RefusedAndEmptyItemsChangeNothing)
{
    TreeFixture f;
    fillThree(f);
    EXPECT_FALSE(f.leaves->insertAfter(0, nullptr));
    EXPECT_FALSE(f.leaves->append(f.document->construct("testmodels::OtherLeaf")));
    EXPECT_FALSE(f.leaves->replace(0, f.document->construct("testmodels::OtherLeaf")));
    EXPECT_EQ(names(f.leaves), "a,b,c");
    EXPECT_EQ(f.stack->count(), 0);
}

TEST(SubmodelsListInsert, OneUndoStepWithSetup)
{
    TreeFixture f;
    fillThree(f);
    ASSERT_TRUE(f.leaves->append(QString("testmodels::Leaf")));
    ASSERT_EQ(f.stack->count(), 1);
    EXPECT_EQ(f.stack->text(0), "New element");
    auto added = f.leaves->at(3);
    EXPECT_EQ(added->get_dataProperty("name"), "setup");
    f.stack->undo();
    EXPECT_EQ(names(f.leaves), "a,b,c");
    EXPECT_EQ(added->get_dataProperty("name"), "leaf");
    EXPECT_TRUE(added->roots().empty());
    f.stack->redo();
    EXPECT_EQ(f.leaves->at(3), added);
    EXPECT_EQ(added->get_dataProperty("name"), "setup");
}

TEST(SubmodelsListErase, Ranges)
{
    struct Case {
        const char* name;
        int index, count;
        const char* expected;
    } cases[] = {
        {"clipped to end", 1, 10, "a"},
        {"at end", 3, 1, "a,b,c"},
        {"zero count", 0, 0, "a,b,c"},
        {"negative index", -1, 1, "a,b,c"},
        {"negative count", 0, -2, "a,b,c"},
        {"middle", 1, 1, "a,c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TreeFixture f;
        fillThree(f);
        f.leaves->erase(c.index, c.count);
        EXPECT_EQ(names(f.leaves), c.expected);
        const bool changed = QString(c.expected) != "a,b,c";
        EXPECT_EQ(f.stack->count(), changed ? 1 : 0);
        if (changed) {
            EXPECT_EQ(f.stack->text(0), "Change items");
        }
    }
}

TEST(SubmodelsListErase, UndoBringsTheSameObjectsBack)
{
    TreeFixture f;
    auto made = fillThree(f);
    f.leaves->erase(0, 2);
    EXPECT_TRUE(made[0]->roots().empty());
    f.stack->undo();
    ASSERT_EQ(f.leaves->count(), 3);
    EXPECT_EQ(f.leaves->at(0), made[0]);
    EXPECT_EQ(f.leaves->at(1), made[1]);
    EXPECT_EQ(made[0]->root(), f.leaves);
    EXPECT_EQ(f.leaves->indexOf(made[1].get()), 1);
}

TEST(SubmodelsListItems, SameModelsNoChangeOtherOrderIsOne)
{
    TreeFixture f;
    auto made = fillThree(f);
    testmodels::SignalCount count(f.leaves, &SubmodelsList::countChanged);
    testmodels::SignalCount items(f.leaves, &SubmodelsList::itemsChanged);
    f.leaves->set_items(f.leaves->get_items());
    f.leaves->set_items({variantFromModel(made[0]), variantFromModel(made[1]), variantFromModel(made[2])});
    EXPECT_EQ(count.count(), 0);
    EXPECT_EQ(items.count(), 0);
    EXPECT_EQ(f.stack->count(), 0);
    f.leaves->set_items({variantFromModel(made[2]), variantFromModel(made[1]), variantFromModel(made[0])});
    EXPECT_EQ(count.count(), 1);
    EXPECT_EQ(items.count(), 1);
    EXPECT_EQ(names(f.leaves), "c,b,a");
    EXPECT_THROW(f.leaves->set_items({QVariant(5)}), toolbox::error::exception);
    EXPECT_EQ(names(f.leaves), "c,b,a");
}

TEST(SubmodelsListIndex, OutOfRangeThrows)
{
    TreeFixture f;
    fillThree(f);
    for (int index : {-1, 3, 100}) {
        SCOPED_TRACE(index);
        EXPECT_THROW(f.leaves->at(index), toolbox::error::exception);
        EXPECT_THROW(f.leaves->replace(index, f.document->construct("testmodels::Leaf")),
                     toolbox::error::exception);
    }
    EXPECT_EQ(f.leaves->indexOf(f.leaf), -1);
    auto m = f.document->construct("testmodels::Leaf");
    ASSERT_TRUE(f.leaves->replace(1, m));
    EXPECT_EQ(f.stack->text(0), "Replace element");
    EXPECT_EQ(names(f.leaves), "a,setup,c");
}

TEST(SubmodelsListRead, ReuseOrReplace)
{
    struct Case {
        const char* name;
        QStringList classes;
        bool reused;
    } cases[] = {
        {"same classes keep objects", {"testmodels::Leaf", "testmodels::Leaf", "testmodels::Leaf"}, true},
        {"other length replaces", {"testmodels::Leaf", "testmodels::Leaf"}, false},
        {"empty list replaces", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TreeFixture f;
        auto made = fillThree(f);
        QVariantList entries;
        for (const QString& cls : c.classes)
            entries << QVariantMap{{"model_type", cls}, {"name", "read"}};
        testmodels::SignalCount count(f.leaves, &SubmodelsList::countChanged);
        f.leaves->deserialize({{"items", entries}}, false);
        EXPECT_EQ(f.stack->count(), 0);
        ASSERT_EQ(f.leaves->count(), c.classes.size());
        EXPECT_EQ(count.count(), c.reused ? 0 : 1);
        for (int i = 0; i < f.leaves->count(); ++i) {
            EXPECT_EQ(f.leaves->at(i)->get_dataProperty("name"), "read");
            EXPECT_EQ(f.leaves->at(i) == made[i], c.reused);
            EXPECT_EQ(f.leaves->at(i)->root(), f.leaves);
        }
    }
}

TEST(SubmodelsListRead, BadEntriesFailAndChangeNothing)
{
    struct Case {
        const char* name;
        QVariantList entries;
        bool fatal;
    } cases[] = {
        {"missing model_type", {QVariantMap{{"model_type", "testmodels::Leaf"}}, QVariantMap{{"name", "x"}}}, false},
        {"unknown class", {QVariantMap{{"model_type", "no::Such"}}}, false},
        {"class refused by the list", {QVariantMap{{"model_type", "testmodels::OtherLeaf"}}}, false},
        {"class that is no model", {QVariantMap{{"model_type", "toolbox::qt::model::Document"}}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TreeFixture f;
        auto made = fillThree(f);
        try {
            f.leaves->deserialize({{"items", c.entries}}, false);
            ADD_FAILURE() << "no exception";
        } catch (const toolbox::error::exception& e) {
            EXPECT_EQ(e.fatal, c.fatal) << e.what();
        }
        EXPECT_EQ(names(f.leaves), "a,b,c");
        EXPECT_EQ(f.leaves->at(0), made[0]);
    }
}

TEST(SubmodelsListRead, EmptyTextIsAnEmptyList)
{
    TreeFixture f;
    fillThree(f);
    f.leaves->deserialize({{"items", QString()}}, false);
    EXPECT_EQ(f.leaves->count(), 0);
}

TEST(SubmodelsListReset, ItemsGoAndResetToDefaultReachesItems)
{
    TreeFixture f;
    fillThree(f);
    f.leaves->resetProperty("items");
    EXPECT_EQ(f.leaves->count(), 0);
}
