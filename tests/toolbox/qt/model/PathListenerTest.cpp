#include "toolbox/qt/model/PathListener.h"

#include "toolbox/error/Error.h"
#include "toolbox/qt/model/MultiListener.h"
#include "toolbox/qt/model/Properties.h"

#include "../ListenerCounter.h"
#include "TestModels.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using namespace toolbox::qt::model;
using namespace testmodels;
using listenertest::count;
using listenertest::Counter;

namespace {

void setCount(DataStore* model, int value)
{
    model->set_dataProperty(QStringLiteral("count"), value);
}

} // namespace

TEST(PathListener, WatchedAttributeAndReplacedModel)
{
    TreeFixture f;
    PathListener listener(f.tree, QStringLiteral("branch.child.count"));
    EXPECT_EQ(listener.status(), 0);
    Counter counter;
    count(listener, counter);

    setCount(f.leaf, 7);
    EXPECT_EQ(counter.emitted, 1);
    EXPECT_EQ(counter.callbacks, 1);
    f.branch->set_dataProperty(QStringLiteral("title"), QStringLiteral("not on the path"));
    EXPECT_EQ(counter.emitted, 1);

    auto replacement = makeModel<Leaf>(f.document.get());
    f.branch->set_dataProperty(QStringLiteral("child"), variantFromModel(replacement));
    EXPECT_EQ(counter.emitted, 2);
    setCount(f.leaf, 8);  // the old leaf is no longer on the path
    EXPECT_EQ(counter.emitted, 2);
    setCount(replacement.get(), 9);
    EXPECT_EQ(counter.emitted, 3);
    EXPECT_EQ(counter.callbacks, 3);
}

TEST(PathListener, StarWatchesEveryAttributeOfTheModel)
{
    TreeFixture f;
    PathListener listener(f.tree, QStringLiteral("branch.child.*"));
    EXPECT_EQ(listener.status(), 0);
    Counter counter;
    count(listener, counter);

    setCount(f.leaf, 7);
    f.leaf->set_dataProperty(QStringLiteral("name"), QStringLiteral("x"));
    EXPECT_EQ(counter.emitted, 2);

    auto replacement = makeModel<Leaf>(f.document.get());
    f.branch->set_dataProperty(QStringLiteral("child"), variantFromModel(replacement));
    EXPECT_EQ(counter.emitted, 3);
    setCount(f.leaf, 1);
    EXPECT_EQ(counter.emitted, 3);
    replacement->set_dataProperty(QStringLiteral("name"), QStringLiteral("y"));
    EXPECT_EQ(counter.emitted, 4);
}

TEST(PathListener, EveryEntryOfAList)
{
    TreeFixture f;
    std::vector<std::shared_ptr<Leaf>> items;
    for (int i = 0; i < 3; ++i) {
        items.push_back(makeModel<Leaf>(f.document.get()));
        ASSERT_TRUE(f.leaves->append(items.back()));
    }
    PathListener listener(f.tree, QStringLiteral("branch.leaves.items[*].count"));
    EXPECT_EQ(listener.status(), 0);
    Counter counter;
    count(listener, counter);

    setCount(items[0].get(), 1);
    setCount(items[2].get(), 1);
    setCount(items[0].get(), 2);
    EXPECT_EQ(counter.emitted, 3);

    // A new entry is a change of "items": it emits and is watched from then on.
    auto added = makeModel<Leaf>(f.document.get());
    ASSERT_TRUE(f.leaves->append(added));
    const int afterAppend = counter.emitted;
    EXPECT_GE(afterAppend, 4);
    setCount(added.get(), 3);
    EXPECT_EQ(counter.emitted, afterAppend + 1);

    f.leaves->erase(0, 1);
    const int afterErase = counter.emitted;
    setCount(items[0].get(), 4);  // removed from the list
    EXPECT_EQ(counter.emitted, afterErase);
}

TEST(PathListener, MissingMiddleModelThenSetEmitsOnce)
{
    TreeFixture f;
    f.branch->set_dataProperty(QStringLiteral("child"), variantFromModel(nullptr));
    PathListener listener(f.tree, QStringLiteral("branch.child.count"));
    EXPECT_EQ(listener.status(), 1);
    Counter counter;
    count(listener, counter);

    auto leaf = makeModel<Leaf>(f.document.get());
    f.branch->set_dataProperty(QStringLiteral("child"), variantFromModel(leaf));
    EXPECT_EQ(counter.emitted, 1);
    EXPECT_EQ(listener.status(), 0);

    // Breaking a complete path emits for the change itself, then stays silent.
    f.branch->set_dataProperty(QStringLiteral("child"), variantFromModel(nullptr));
    EXPECT_EQ(counter.emitted, 2);
    EXPECT_EQ(listener.status(), 1);
    setCount(leaf.get(), 2);
    EXPECT_EQ(counter.emitted, 2);
}

TEST(PathListener, WrongAttributeNameThrows)
{
    TreeFixture f;
    try {
        PathListener listener(f.tree, QStringLiteral("branch.nothing.count"));
        FAIL() << "expected an exception";
    } catch (const toolbox::error::exception& e) {
        EXPECT_STREQ(e.what(), "Wrong property name: nothing");
    }
}

TEST(PathListener, RootGoneStaysInLastState)
{
    TreeFixture f;
    PathListener listener(f.tree, QStringLiteral("branch.child.count"));
    Counter counter;
    count(listener, counter);
    std::shared_ptr<Leaf> leaf = std::dynamic_pointer_cast<Leaf>(f.leaf->asSmartPtr());
    f.document.reset();
    f.tree.reset();  // the whole tree but the leaf we hold goes
    listener.construct();
    EXPECT_EQ(listener.status(), 0);
    EXPECT_EQ(counter.emitted, 0);
}

TEST(MultiListener, DeferredCoalescesOneTurnIntoOneSignal)
{
    TreeFixture f;
    auto extra = makeModel<Leaf>(f.document.get());
    ASSERT_TRUE(f.leaves->append(extra));
    const QStringList paths = {QStringLiteral("branch.child.count"), QStringLiteral("size"),
                               QStringLiteral("branch.leaves.items[*].name")};

    MultiListener deferred(f.tree, paths, true);
    MultiListener immediate(f.tree, paths, false);
    Counter later, now;
    count(deferred, later);
    count(immediate, now);

    setCount(f.leaf, 1);
    f.tree->set_dataProperty(QStringLiteral("size"), 5);
    extra->set_dataProperty(QStringLiteral("name"), QStringLiteral("x"));
    EXPECT_EQ(now.emitted, 3);
    EXPECT_EQ(now.callbacks, 3);
    EXPECT_EQ(later.emitted, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(later.emitted, 1);
    EXPECT_EQ(later.callbacks, 1);

    // Another turn, another signal; emitSignals ignores the mode.
    setCount(f.leaf, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(later.emitted, 2);
    deferred.emitSignals();
    EXPECT_EQ(later.emitted, 3);
}

TEST(MultiListener, DestroyedBeforeTheNextTurnEmitsNothing)
{
    TreeFixture f;
    Counter counter;
    {
        MultiListener deferred(f.tree, {QStringLiteral("size")}, true);
        count(deferred, counter);
        f.tree->set_dataProperty(QStringLiteral("size"), 5);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.emitted, 0);
    EXPECT_EQ(counter.callbacks, 0);

    MultiListener empty(f.tree, {}, false);
    Counter none;
    count(empty, none);
    f.tree->set_dataProperty(QStringLiteral("size"), 6);
    EXPECT_EQ(none.emitted, 0);
}
