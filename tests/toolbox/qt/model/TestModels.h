#pragma once

#include "toolbox/paper/MultiUnit.h"
#include "toolbox/qt/model/DataStore.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/SubmodelsList.h"

#include <QUndoStack>

#include <ostream>

#include <memory>

// Small model classes for the model framework's tests. Three levels: Tree holds a Branch under
// "branch"; a Branch holds a Leaf under "child" and a LeafList under "leaves".
namespace testmodels {

class Leaf : public toolbox::qt::model::DataStore
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    Q_INVOKABLE explicit Leaf(toolbox::qt::model::Document* document);
    int count();

signals:
    void countChanged();
    void nameChanged();
};

// A leaf of another class, for class filters and list validation.
class OtherLeaf : public toolbox::qt::model::DataStore
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit OtherLeaf(toolbox::qt::model::Document* document);
};

// A value type never registered with the meta-type system.
struct Opaque
{
    int value = 0;
};

// Its attribute goes with a Q_PROPERTY of that unknown type, so registering it fails.
class OpaqueHolder : public toolbox::qt::model::DataStore
{
    Q_OBJECT
    Q_PROPERTY(testmodels::Opaque opaque READ opaque)

public:
    explicit OpaqueHolder(toolbox::qt::model::Document* document);
    Opaque opaque() const { return {}; }
};

// Accepts Leaf items only; setupItem sets the new item's "name" to "setup".
class LeafList : public toolbox::qt::model::SubmodelsList
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit LeafList(toolbox::qt::model::Document* document);
    bool validateItemType(std::shared_ptr<toolbox::qt::model::DataStore> item) override;
    void setupItem(std::shared_ptr<toolbox::qt::model::DataStore> item) override;
};

class Branch : public toolbox::qt::model::DataStore
{
    Q_OBJECT
    Q_PROPERTY(testmodels::Leaf* child READ child NOTIFY childChanged)
    Q_PROPERTY(testmodels::LeafList* leaves READ leaves NOTIFY leavesChanged)

public:
    Q_INVOKABLE explicit Branch(toolbox::qt::model::Document* document);
    Leaf* child();
    LeafList* leaves();

signals:
    void childChanged();
    void leavesChanged();
};

class Tree : public toolbox::qt::model::DataStore
{
    Q_OBJECT
    Q_PROPERTY(testmodels::Branch* branch READ branch NOTIFY branchChanged)

public:
    Q_INVOKABLE explicit Tree(toolbox::qt::model::Document* document);
    Branch* branch();

signals:
    void branchChanged();
};

// A document class of its own, so clones and stored types can be told apart.
class TestDocument : public toolbox::qt::model::Document
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TestDocument(toolbox::qt::model::UndoStackPtr undoStack);
};

// Registers the toolbox's and these classes' meta-types (idempotent).
void registerTestModels();

// A document with its own undo stack and a Tree as root.
struct TreeFixture
{
    TreeFixture();

    toolbox::qt::model::UndoStackPtr stack;
    std::unique_ptr<TestDocument> document;
    std::shared_ptr<Tree> tree;
    Branch* branch = nullptr;
    Leaf* leaf = nullptr;
    LeafList* leaves = nullptr;
};

// Counts the emissions of one signal from now on.
class SignalCount
{
public:
    template <typename Sender, typename Signal>
    SignalCount(Sender* sender, Signal signal)
        : counter(std::make_shared<int>(0))
    {
        auto c = counter;
        QObject::connect(sender, signal, [c] { ++*c; });
    }
    int count() const { return *counter; }

private:
    std::shared_ptr<int> counter;
};

template <typename T>
std::shared_ptr<T> make(toolbox::qt::model::Document* document, const char* className)
{
    return std::dynamic_pointer_cast<T>(document->construct(QString::fromLatin1(className)));
}

} // namespace testmodels

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
