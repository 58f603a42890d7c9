#pragma once

#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QUndoStack>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

class QIODevice;

namespace toolbox::qt::model {

class DataStore;
class IDataStoreSupervisor;
class VersionHandler;
class silencer;
class grouper;
namespace serializer {
class ISerializer;
}

using VersionHandlerPtr = std::shared_ptr<VersionHandler>;
using UndoStackPtr = QSharedPointer<QUndoStack>;

// Owns one model tree through its root and gives the models what they need from outside: the
// undo stack (shared, possibly null) with a switch for recording, undo groups, the registry
// through which a model finds its own shared pointer, and construction of models by class name.
//
// A document and its models are used on one thread at a time; only the registry is locked,
// because models may be destroyed on other threads (the detached document).
class Document : public QObject
{
    Q_OBJECT
    Q_PROPERTY(toolbox::qt::model::DataStore* model READ modelRaw NOTIFY modelObjectChanged)

public:
    using validators_list_t = QList<std::shared_ptr<IDataStoreSupervisor>>;

    Q_INVOKABLE Document(toolbox::qt::model::VersionHandlerPtr versionHandler,
                         const toolbox::qt::model::Document::validators_list_t& supervisors,
                         toolbox::qt::model::UndoStackPtr undoStack);
    Q_INVOKABLE Document(toolbox::qt::model::VersionHandlerPtr versionHandler,
                         const toolbox::qt::model::Document::validators_list_t& supervisors);
    ~Document() override;

    // Installs a new root; records the swap when there was a root and undo is on. Throws
    // toolbox::error::exception for an empty pointer.
    virtual void setRoot(std::shared_ptr<DataStore> root);
    // Writes {type, version, root} through the serializer.
    virtual void serialize(std::shared_ptr<serializer::ISerializer> serializer,
                           QIODevice* device) const;
    // Reads a stored document into a new root of the current root's class. Everything is read
    // before anything changes: on failure (exception) the document and the undo stack are as
    // before. With undo on, the swap is one undo group "Document loading".
    virtual void deserialize(std::shared_ptr<serializer::ISerializer> serializer, QIODevice* device);
    // Hands every submodel of the root (not the root) to every supervisor.
    virtual void validate();
    // A new document of the same class holding a copy of the root; the caller owns it.
    virtual Document* cloneAsRawPtr(UndoStackPtr undoStack) const;

    bool isUndoEnabled() const;
    void setUndoEnabled(bool enabled) { undoSwitch = enabled; }
    QUndoStack* undoStack() { return stack.data(); }
    const QUndoStack* undoStack() const { return stack.data(); }

    // Throws std::runtime_error when undo is off.
    void beginUndoGrouping(const QString& text);
    void endUndoGrouping();
    // The group ends when the last copy of the guard goes. Throws as beginUndoGrouping.
    std::shared_ptr<grouper> guardedUndoGrouping(const QString& text);
    std::shared_ptr<toolbox::qt::model::silencer> silencer();

    // Build a model of a class registered as "<className>*"; throw toolbox::error::exception
    // when the class is unknown or is not a model: not fatal by name (names come from files and
    // the clipboard, where a wrong one is damage), fatal by type id. Thread-safe for the registry.
    std::shared_ptr<DataStore> construct(const QString& className);
    std::shared_ptr<DataStore> construct(int metaTypeId);
    // Records the model and calls its registered(). A model made on another thread than the
    // document's is moved to the document's thread.
    void registerStore(std::shared_ptr<DataStore> model);
    std::shared_ptr<DataStore> smartPtrFor(const DataStore* model) const;

    // recreate: install a new root object; otherwise reset the root's attributes as one group.
    void reset(bool recreate);

    std::shared_ptr<DataStore> rootModel() const { return root; }
    DataStore* modelRaw();
    const VersionHandlerPtr& versionHandler() const { return handler; }
    const validators_list_t& supervisors() const { return validators; }

signals:
    void documentChanged();
    void modelObjectChanged();
    void documentSerialized() const;
    void documentDeserialized();

public slots:
    void unregisterStore(QObject* object);

protected:
    std::shared_ptr<DataStore> root;

private:
    std::shared_ptr<DataStore> constructType(int metaTypeId, bool fatal);
    // Logs and throws std::runtime_error when undo is off.
    void refuseGroupingWithoutUndo() const;

    VersionHandlerPtr handler;
    validators_list_t validators;
    UndoStackPtr stack;
    std::atomic<bool> undoSwitch{true};
    mutable std::mutex registryMutex;
    std::map<const QObject*, std::weak_ptr<DataStore>> registry;
};

// A copy of `source` made in `target`, filled from its model map with undo off; it shares no
// model with the source.
std::shared_ptr<DataStore> copyStoreIntoDocument(Document* target, const DataStore* source);

} // namespace toolbox::qt::model
