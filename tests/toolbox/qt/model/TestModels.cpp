/*
 * Builds the model classes that the undo tests work on. Each constructor registers its attributes
 * by string key with a default and bounds, and the typed getters look the same keys up again and
 * cast the stored variant. TreeFixture ties it together: it registers the meta-types, makes a
 * document and a Tree by class name, sets the root and then borrows raw pointers to the nested
 * models.
 */
#include "TestModels.h"

#include "toolbox/MetaTypes.h"
#include "toolbox/qt/model/Detached.h"
#include "toolbox/qt/model/Properties.h"

namespace testmodels {

using namespace toolbox::qt::model;
using toolbox::paper::universal_t;

Leaf::Leaf(Document* document)
    : DataStore(document)
{
    // The default comes first, then the lower and the upper bound: count starts at 5 within 0 to
    // 10.
    registerDataProperty("count", 5, 0, 10, plainValue);
    registerDataProperty("onlyMax", 5, boundNone(), 10, plainValue);
    registerDataProperty("ratio", 1.5, 0.0, 2.0, plainValue);
    registerDataProperty("flag", false, false, true, plainValue);
    registerStringProperty(this, "name", QStringLiteral("leaf"));
    // The three values use different units: 12 pt is about 4.2 mm and 1 in is 25.4 mm, so the
    // default of 10 mm lies inside the bounds.
    registerDataProperty("length", QVariant::fromValue(universal_t::fromString("10_mm")),
                         QVariant::fromValue(universal_t::fromString("12_pt")),
                         QVariant::fromValue(universal_t::fromString("1_in")), plainValue);
    registerDataProperty("bytes", QByteArray(), boundNone(), boundNone(), plainValue);
}

int Leaf::count()
{
    return get_dataProperty(QStringLiteral("count")).toInt();
}

OtherLeaf::OtherLeaf(Document* document)
    : DataStore(document)
{
    registerStringProperty(this, "name", QStringLiteral("other"));
    registerDataProperty("count", 1, boundNone(), boundNone(), plainValue);
}

OpaqueHolder::OpaqueHolder(Document* document)
    : DataStore(document)
{
    registerDataProperty("opaque", 0, boundNone(), boundNone(), plainValue);
}

LeafList::LeafList(Document* document)
    : SubmodelsList(document)
{
}

bool LeafList::validateItemType(std::shared_ptr<DataStore> item)
{
    // A null item fails the cast too and is rejected; a class derived from Leaf passes.
    return std::dynamic_pointer_cast<Leaf>(item) != nullptr;
}

void LeafList::setupItem(std::shared_ptr<DataStore> item)
{
    item->set_dataProperty(QStringLiteral("name"), QStringLiteral("setup"));
}

Branch::Branch(Document* document)
    : DataStore(document)
{
    registerSubmodelProperty(this, "child", makeModel<Leaf>(document));
    registerSubmodelProperty(this, "leaves", makeModel<LeafList>(document));
    registerStringProperty(this, "title", QString());
}

Leaf* Branch::child()
{
    // The returned pointer does not own the model: it is valid only while something else holds the
    // child, and it is null once the attribute holds no model.
    return dynamic_cast<Leaf*>(modelFromVariant(get_dataProperty(QStringLiteral("child"))).get());
}

LeafList* Branch::leaves()
{
    return dynamic_cast<LeafList*>(modelFromVariant(get_dataProperty(QStringLiteral("leaves"))).get());
}

Tree::Tree(Document* document)
    : DataStore(document)
{
    registerSubmodelProperty(this, "branch", makeModel<Branch>(document));
    registerDataProperty("size", 3, 1, 9, plainValue);
}

Branch* Tree::branch()
{
    return dynamic_cast<Branch*>(modelFromVariant(get_dataProperty(QStringLiteral("branch"))).get());
}

TestDocument::TestDocument(UndoStackPtr undoStack)
    : Document(std::make_shared<detached::vh>(), validators_list_t(), std::move(undoStack))
{
}

void registerTestModels()
{
    toolbox::registerMetaTypes();
    qRegisterMetaType<Leaf*>();
    qRegisterMetaType<OtherLeaf*>();
    qRegisterMetaType<LeafList*>();
    qRegisterMetaType<Branch*>();
    qRegisterMetaType<Tree*>();
}

TreeFixture::TreeFixture()
    : stack(new QUndoStack)
{
    // Must come before make(), which hands the document nothing but a class name.
    registerTestModels();
    document = std::make_unique<TestDocument>(stack);
    tree = make<Tree>(document.get(), "testmodels::Tree");
    // This first setRoot leaves no undo step; the tests count on a stack that is empty after
    // construction.
    document->setRoot(tree);
    branch = tree->branch();
    leaf = branch->child();
    leaves = branch->leaves();
}

} // namespace testmodels
