#include "toolbox/qt/model/Document.h"

#include "TestModels.h"
#include "toolbox/error/Error.h"
#include "toolbox/qt/model/Grouper.h"
#include "toolbox/qt/model/IDataStoreSupervisor.h"
#include "toolbox/qt/model/Silencer.h"

#include <gtest/gtest.h>

using namespace toolbox::qt::model;
using testmodels::TreeFixture;

TEST(DocumentRoot, SetRootSignalsAndUndo)
{
    TreeFixture f;
    QStringList order;
    QObject::connect(f.document.get(), &Document::modelObjectChanged, [&] { order << "modelObjectChanged"; });
    QObject::connect(f.document.get(), &Document::documentChanged, [&] { order << "documentChanged"; });

    f.document->setRoot(f.tree);
    EXPECT_TRUE(order.isEmpty());
    EXPECT_EQ(f.stack->count(), 0);
    EXPECT_THROW(f.document->setRoot(nullptr), toolbox::error::exception);

    auto newRoot = testmodels::make<testmodels::Tree>(f.document.get(), "testmodels::Tree");
    f.document->setRoot(newRoot);
    EXPECT_EQ(order, (QStringList{"modelObjectChanged", "documentChanged"}));
    ASSERT_EQ(f.stack->count(), 1);

    // The old root no longer reaches the document.
    order.clear();
    f.leaf->set_dataProperty("count", 9);
    EXPECT_TRUE(order.isEmpty());
    EXPECT_EQ(f.stack->count(), 2);
    f.stack->undo();

    f.stack->undo();
    EXPECT_EQ(f.document->rootModel(), f.tree);
    EXPECT_EQ(f.stack->count(), 2);
    f.stack->redo();
    EXPECT_EQ(f.document->rootModel(), newRoot);
    EXPECT_EQ(f.document->modelRaw(), newRoot.get());
}

TEST(DocumentRoot, DeepChangeGivesOneDocumentChanged)
{
    TreeFixture f;
    testmodels::SignalCount documentChanged(f.document.get(), &Document::documentChanged);
    testmodels::SignalCount rootChanged(f.tree.get(), &DataStore::modelChanged);
    f.leaf->set_dataProperty("count", 9);
    EXPECT_EQ(documentChanged.count(), 1);
    EXPECT_EQ(rootChanged.count(), 1);
}

TEST(DocumentUndo, SilencersNestAndGroupingNeedsUndo)
{
    TreeFixture f;
    {
        auto outer = f.document->silencer();
        {
            auto inner = f.document->silencer();
            EXPECT_FALSE(f.document->isUndoEnabled());
        }
        EXPECT_FALSE(f.document->isUndoEnabled());
        try {
            f.document->guardedUndoGrouping("x");
            ADD_FAILURE();
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Can not group undo stack while undo stacking is disabled.");
        }
        EXPECT_THROW(f.document->beginUndoGrouping("x"), std::runtime_error);
    }
    EXPECT_TRUE(f.document->isUndoEnabled());

    {
        auto group = f.document->guardedUndoGrouping("Both");
        auto copy = group;
        f.leaf->set_dataProperty("count", 1);
        group.reset();
        f.leaf->set_dataProperty("name", "n");
    }
    ASSERT_EQ(f.stack->count(), 1);
    EXPECT_EQ(f.stack->text(0), "Both");

    // A guard that outlives its stack does nothing.
    std::shared_ptr<grouper> orphan;
    {
        auto stack = std::make_unique<QUndoStack>();
        orphan = std::make_shared<grouper>(stack.get(), "gone");
    }
    orphan.reset();
}

TEST(DocumentRegistry, ConstructAndForget)
{
    TreeFixture f;
    auto leaf = f.document->construct("testmodels::Leaf");
    ASSERT_TRUE(leaf);
    EXPECT_EQ(leaf->asSmartPtr(), leaf);
    const DataStore* address = leaf.get();
    leaf.reset();
    EXPECT_EQ(f.document->smartPtrFor(address), nullptr);

    struct Case {
        const char* className;
        const char* message;
    } cases[] = {
        {"no::Such", "no::Such* is unknown to the meta system."},
        {"toolbox::qt::model::Document", "Object construction failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        try {
            f.document->construct(c.className);
            ADD_FAILURE();
        } catch (const toolbox::error::exception& e) {
            // Class names come from files and the clipboard: a wrong one is damage.
            EXPECT_FALSE(e.fatal);
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    try {
        f.document->construct(QMetaType::Int);
        ADD_FAILURE();
    } catch (const toolbox::error::exception& e) {
        EXPECT_STREQ(e.what(), "Can not retrieve QMetaObject for given type.");
    }
}

// A model registered while the unregistration of a dead model at the same address is still
// pending must get its own entry, and the late unregistration must not remove it.
TEST(DocumentRegistry, ReusedAddressIsNotStale)
{
    TreeFixture f;
    // One storage for both models, so the second really reuses the first one's address.
    alignas(testmodels::Leaf) static unsigned char storage[sizeof(testmodels::Leaf)];
    auto destroyOnly = [](DataStore* p) { p->~DataStore(); };

    std::shared_ptr<DataStore> first(new (storage) testmodels::Leaf(f.document.get()), destroyOnly);
    f.document->registerStore(first);
    // As if the unregistration were still queued for later.
    QObject::disconnect(first.get(), &QObject::destroyed, f.document.get(), &Document::unregisterStore);
    first.reset();

    std::shared_ptr<DataStore> second(new (storage) testmodels::Leaf(f.document.get()), destroyOnly);
    f.document->registerStore(second);
    EXPECT_EQ(second->asSmartPtr(), second);
    f.document->unregisterStore(second.get()); // the late one
    EXPECT_EQ(second->asSmartPtr(), second);
    const DataStore* address = second.get();
    second.reset();
    EXPECT_EQ(f.document->smartPtrFor(address), nullptr);
}

TEST(DocumentReset, KeepOrRecreateRoot)
{
    TreeFixture f;
    f.leaf->set_dataProperty("count", 9);
    f.tree->set_dataProperty("size", 7);
    f.stack->clear();
    f.document->reset(false);
    EXPECT_EQ(f.document->rootModel(), f.tree);
    EXPECT_EQ(f.leaf->get_dataProperty("count"), 5);
    ASSERT_EQ(f.stack->count(), 1);
    EXPECT_EQ(f.stack->text(0), "Reset");
    f.stack->undo();
    EXPECT_EQ(f.leaf->get_dataProperty("count"), 9);

    f.document->reset(true);
    EXPECT_NE(f.document->rootModel(), f.tree);
    f.stack->undo();
    EXPECT_EQ(f.document->rootModel(), f.tree);
}

TEST(DocumentCopy, CopyStoreIntoDocument)
{
    TreeFixture f;
    f.leaf->set_dataProperty("count", 8);
    for (const char* name : {"a", "b"}) {
        auto item = f.document->construct("testmodels::Leaf");
        f.leaves->append(item);
        item->set_dataProperty("name", name);
    }
    TreeFixture target;
    const int before = target.stack->count();
    auto copy = std::dynamic_pointer_cast<testmodels::Tree>(copyStoreIntoDocument(target.document.get(), f.tree.get()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(target.stack->count(), before);
    EXPECT_TRUE(copy->roots().empty());
    EXPECT_EQ(copy->serialize(), f.tree->serialize());
    ASSERT_EQ(copy->branch()->leaves()->count(), 2);
    EXPECT_NE(copy->branch()->leaves()->at(0), f.leaves->at(0));
    EXPECT_NE(copy->branch()->child(), f.leaf);
    EXPECT_EQ(copy->document(), target.document.get());
}

TEST(DocumentCopy, CloneAsRawPtr)
{
    TreeFixture f;
    f.leaf->set_dataProperty("count", 8);
    auto otherStack = toolbox::qt::model::UndoStackPtr(new QUndoStack);
    std::unique_ptr<Document> clone(f.document->cloneAsRawPtr(otherStack));
    ASSERT_TRUE(clone);
    EXPECT_STREQ(clone->metaObject()->className(), "testmodels::TestDocument");
    EXPECT_EQ(clone->undoStack(), otherStack.data());
    ASSERT_TRUE(clone->rootModel());
    EXPECT_EQ(clone->rootModel()->serialize(), f.tree->serialize());
    EXPECT_EQ(otherStack->count(), 0);

    Document plain{VersionHandlerPtr(), Document::validators_list_t()};
    plain.setRoot(plain.construct("testmodels::Leaf"));
    std::unique_ptr<Document> plainClone(plain.cloneAsRawPtr(otherStack));
    EXPECT_EQ(plainClone->undoStack(), otherStack.data());
    testmodels::SignalCount changed(plainClone.get(), &Document::documentChanged);
    plainClone->rootModel()->set_dataProperty("count", 1);
    EXPECT_EQ(changed.count(), 1);
}

namespace {

struct Collector : IDataStoreSupervisor
{
    std::vector<DataStore*> seen;
    void validate(std::shared_ptr<DataStore> model) override { seen.push_back(model.get()); }
};

} // namespace

TEST(DocumentValidate, EverySubmodelButTheRoot)
{
    testmodels::registerTestModels();
    auto a = std::make_shared<Collector>();
    auto b = std::make_shared<Collector>();
    Document document(VersionHandlerPtr(), {a, b}, UndoStackPtr(new QUndoStack));
    auto tree = testmodels::make<testmodels::Tree>(&document, "testmodels::Tree");
    document.setRoot(tree);
    document.validate();
    EXPECT_EQ(a->seen.size(), 3u); // branch, leaf, list
    EXPECT_EQ(a->seen, b->seen);
    EXPECT_EQ(std::count(a->seen.begin(), a->seen.end(), tree.get()), 0);
}
