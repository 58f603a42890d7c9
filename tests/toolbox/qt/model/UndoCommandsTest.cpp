/*
 * Checks the undo commands on real model trees, both through the document's QUndoStack and by
 * driving command objects by hand. A change to an attribute pushes a command that stores a root
 * model, a dotted key path and the old and new values; undo and redo resolve that path again. The
 * later tests break this link by removing items, models or the document before undoing, and expect
 * a captured error event instead of a crash.
 */
#include "toolbox/qt/model/CommandChangeAttribute.h"

#include "TestModels.h"
#include "toolbox/error/Error.h"
#include "toolbox/qt/model/CommandChangeModel.h"

#include <gtest/gtest.h>

using namespace toolbox::qt::model;
using testmodels::TreeFixture;

TEST(UndoCommands, UndoRedoRestoresAndRecordsNothing)
{
    struct Case {
        const char* name;
        std::function<DataStore*(TreeFixture&)> model;
        const char* attribute;
        // The before values are the defaults registered by the model constructors, because each
        // case starts from a new fixture.
        QVariant before, after;
    } cases[] = {
        {"leaf int", [](TreeFixture& f) { return f.leaf; }, "count", 5, 8},
        {"leaf string", [](TreeFixture& f) { return f.leaf; }, "name", "leaf", "other"},
        {"root int", [](TreeFixture& f) { return f.tree.get(); }, "size", 3, 9},
        {"branch title", [](TreeFixture& f) { return f.branch; }, "title", QString(), "t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TreeFixture f;
        DataStore* model = c.model(f);
        model->set_dataProperty(c.attribute, c.after);
        ASSERT_EQ(f.stack->count(), 1);
        EXPECT_EQ(f.stack->text(0), c.attribute);
        // Connected after the change was made, so it counts just the undo (1) and the redo (2).
        testmodels::SignalCount changed(model, &DataStore::dataPropertyChanged);
        f.stack->undo();
        EXPECT_EQ(model->get_dataProperty(c.attribute), c.before);
        EXPECT_EQ(changed.count(), 1);
        f.stack->redo();
        EXPECT_EQ(model->get_dataProperty(c.attribute), c.after);
        EXPECT_EQ(changed.count(), 2);
        // Undo and redo write to the model as well; a second step here would mean that they had
        // recorded themselves.
        EXPECT_EQ(f.stack->count(), 1);
        EXPECT_TRUE(f.document->isUndoEnabled());
    }
}

// QUndoStack::push calls redo() at once, when the model already has the new value. The command
// therefore swallows its first redo, and only later ones write.
TEST(UndoCommands, FirstRedoDoesNothing)
{
    TreeFixture f;
    auto tree = f.tree;
    // The command is built without changing the model, so count stays 5 until a redo really
    // applies the 8.
    CommandChangeAttribute command("count", tree.get(), "branch.child.count", 5, 8);
    testmodels::SignalCount changed(f.leaf, &DataStore::dataPropertyChanged);
    command.redo();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(f.leaf->get_dataProperty("count"), 5);
    command.redo();
    EXPECT_EQ(f.leaf->get_dataProperty("count"), 8);
    command.undo();
    EXPECT_EQ(f.leaf->get_dataProperty("count"), 5);
}

// Each case gives the number of steps left on the stack and the leaf's count after one undo.
// Merged changes 5 to 6 to 7 form one step that goes back to 5; unmerged ones go back to 6.
TEST(UndoCommands, MergeRules)
{
    struct Case {
        const char* name;
        std::function<void(TreeFixture&)> changes;
        int steps;
        int countAfterOneUndo;
    } cases[] = {
        {"two mergeable changes", [](TreeFixture& f) {
             f.leaf->set_dataProperty("count", 6);
             f.leaf->set_dataProperty("count", 7);
         }, 1, 5},
        {"another attribute between", [](TreeFixture& f) {
             f.leaf->set_dataProperty("count", 6);
             // QUndoStack offers a new command only to the one on top, so this step in between
             // keeps the two count changes apart.
             f.leaf->set_dataProperty("name", "x");
             f.leaf->set_dataProperty("count", 7);
         }, 3, 6},
        {"not mergeable attribute", [](TreeFixture& f) {
             f.leaf->setDataPropertyUndoBehaviour("count", DataStore::separateCommands);
             f.leaf->set_dataProperty("count", 6);
             f.leaf->set_dataProperty("count", 7);
         }, 2, 6},
        {"same key on another model", [](TreeFixture& f) {
             auto other = testmodels::make<testmodels::Leaf>(f.document.get(), "testmodels::Leaf");
             // Merging is switched on for this leaf too, so that the differing model, not the
             // behaviour setting, is what prevents the merge.
             other->setDataPropertyUndoBehaviour("count", DataStore::mergeCommands);
             f.leaf->set_dataProperty("count", 6);
             other->set_dataProperty("count", 7);
             f.leaf->set_dataProperty("count", 7);
         }, 3, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TreeFixture f;
        // Set before the case runs its changes, because one case overrides it with
        // separateCommands.
        f.leaf->setDataPropertyUndoBehaviour("count", DataStore::mergeCommands);
        c.changes(f);
        EXPECT_EQ(f.stack->count(), c.steps);
        f.stack->undo();
        EXPECT_EQ(f.leaf->get_dataProperty("count"), c.countAfterOneUndo);
    }
}

TEST(UndoCommands, MergeNeedsSameModelAndPath)
{
    TreeFixture f;
    // A second tree of the same shape gives the same path string under another root, so comparing
    // paths alone would merge wrongly.
    TreeFixture g;
    CommandChangeAttribute first("count", f.tree.get(), "branch.child.count", 5, 6);
    CommandChangeAttribute samePlace("count", f.tree.get(), "branch.child.count", 6, 7);
    CommandChangeAttribute otherTree("count", g.tree.get(), "branch.child.count", 6, 7);
    CommandChangeAttribute otherPath("size", f.tree.get(), "size", 6, 7);
    // With merging allowed on all four, the refusals below can come only from the model, the path
    // or the null pointer.
    for (auto* c : {&first, &samePlace, &otherTree, &otherPath})
        c->setCanMerge(true);
    EXPECT_FALSE(first.mergeWith(&otherTree));
    EXPECT_FALSE(first.mergeWith(&otherPath));
    EXPECT_FALSE(first.mergeWith(nullptr));
    EXPECT_TRUE(first.mergeWith(&samePlace));
    // The merged command keeps its own old value and takes over the other's new one: 5 to 6 and 6
    // to 7 become 5 to 7.
    EXPECT_EQ(first.newValue(), 7);
    EXPECT_EQ(first.oldValue(), 5);
    // The first command still allows merging; a ban on the incoming one is enough to refuse.
    samePlace.setCanMerge(false);
    EXPECT_FALSE(first.mergeWith(&samePlace));
}

// Undo of a change inside an item still finds the item after the item's removal was undone.
TEST(UndoCommands, KeyPathSurvivesRemoveAndRestore)
{
    TreeFixture f;
    auto item = f.document->construct("testmodels::Leaf");
    f.leaves->append(item);
    item->set_dataProperty("count", 9);
    f.leaves->erase(0);
    f.stack->undo(); // erase
    // The same object has to come back, not a copy, since the test goes on to read count through
    // this pointer.
    EXPECT_EQ(f.leaves->at(0), item);
    f.stack->undo(); // count
    EXPECT_EQ(item->get_dataProperty("count"), 5);
}

TEST(UndoCommands, UnresolvablePathSkipsThatCommandOnly)
{
    TreeFixture f;
    auto item = f.document->construct("testmodels::Leaf");
    f.leaves->append(item);
    // Drops the step made by append, so the group below is the only step and one undo brings the
    // index to 0.
    f.stack->clear();
    f.document->beginUndoGrouping("Group");
    f.branch->set_dataProperty("title", "t");
    item->set_dataProperty("count", 9);
    f.document->endUndoGrouping();
    // Remove the item behind the stack's back: its command's path no longer resolves.
    {
        // While this object lives, changes are not recorded; its scope ends before the undo.
        auto quiet = f.document->silencer();
        f.leaves->erase(0);
    }
    toolbox::error::ScopedEventCapture capture;
    f.stack->undo();
    ASSERT_EQ(capture.events().size(), 1u);
    EXPECT_EQ(capture.events()[0].flags, 9);
    EXPECT_NE(capture.events()[0].text.find("Given key path does not exists."), std::string::npos);
    // The other command of the group was still undone, although the one for count failed.
    EXPECT_EQ(f.branch->get_dataProperty("title"), QString());
    EXPECT_EQ(f.stack->index(), 0);
    EXPECT_TRUE(f.document->isUndoEnabled());
}

TEST(UndoCommands, DeadModelIsSkipped)
{
    TreeFixture f;
    // A second owner, so that the stack can still be used after the document is gone.
    auto stack = f.stack;
    f.leaf->set_dataProperty("count", 7);
    // The fixture's own reference has to go as well, or the root would survive the document. From
    // here on the raw pointers in the fixture dangle and must not be used.
    f.tree.reset();
    f.document.reset(); // root and models die; the command stays
    toolbox::error::ScopedEventCapture capture;
    stack->undo();
    ASSERT_EQ(capture.events().size(), 1u);
    EXPECT_NE(capture.events()[0].text.find("no longer exists"), std::string::npos);
}

TEST(UndoCommands, SubmodelCommandsKeepModelsAlive)
{
    TreeFixture f;
    // A weak pointer watches the old leaf without keeping it alive, which would hide a missing
    // owner in the command.
    std::weak_ptr<DataStore> oldLeaf = f.leaf->asSmartPtr();
    auto fresh = f.document->construct("testmodels::Leaf");
    f.branch->set_dataProperty("child", variantFromModel(fresh));
    fresh.reset();
    // The branch now holds the new leaf and f.leaf is a plain pointer, so the command on the stack
    // is what keeps the old one alive.
    EXPECT_FALSE(oldLeaf.expired());
    f.stack->undo();
    EXPECT_EQ(f.branch->child(), oldLeaf.lock().get());
    // For a nested model root() gives the model that holds it, here the branch and not the tree.
    EXPECT_EQ(oldLeaf.lock()->root(), f.branch);

    CommandChangeModel swap("child", f.tree.get(), "branch.child", oldLeaf.lock(), nullptr);
    swap.redo();
    // The first redo is swallowed as with attribute commands; this second one sets the child to
    // null.
    swap.redo();
    EXPECT_EQ(f.branch->child(), nullptr);
    swap.undo();
    EXPECT_EQ(f.branch->child(), oldLeaf.lock().get());
}

// A shared undo stack outlives its document; the root-swap command still holds the old root.
TEST(UndoCommands, GoneDocumentIsSkipped)
{
    TreeFixture f;
    auto stack = f.stack;
    f.leaf->set_dataProperty("count", 7);
    // Replacing an existing root is recorded, unlike the first setRoot in the fixture, hence the
    // two steps.
    f.document->setRoot(testmodels::make<testmodels::Tree>(f.document.get(), "testmodels::Tree"));
    ASSERT_EQ(stack->count(), 2);
    f.tree.reset();
    f.document.reset();
    toolbox::error::ScopedEventCapture capture;
    stack->undo(); // the swap: nothing to do without its document
    // QUndoStack keeps undone commands for redo, so the swap command and the old root it holds are
    // still there.
    stack->undo(); // the change inside the old root, which is still alive
    ASSERT_EQ(capture.events().size(), 1u);
    EXPECT_NE(capture.events()[0].text.find("its document no longer exists"), std::string::npos)
        << capture.events()[0].text;
    EXPECT_EQ(stack->index(), 0);
}
