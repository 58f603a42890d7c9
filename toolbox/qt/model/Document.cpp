/*
 * Builds, registers, swaps, stores and copies model trees. A model is made through the meta-object
 * system, wrapped in a shared pointer and then entered in the registry, whose weak entries let
 * smartPtrFor turn a raw pointer back into an owning one without keeping the model alive. Loading
 * and cloning both fill a freshly constructed model while undo recording is silenced, and only
 * then put it in place as root. The direct connection from the root's modelChanged to
 * documentChanged moves along whenever the root is replaced.
 */
#include "toolbox/qt/model/Document.h"

#include "toolbox/error/Error.h"
#include "toolbox/logger/Logger.h"
#include "toolbox/qt/model/CommandDocumentChangeModel.h"
#include "toolbox/qt/model/DataStore.h"
#include "toolbox/qt/model/Grouper.h"
#include "toolbox/qt/model/IDataStoreSupervisor.h"
#include "toolbox/qt/model/Silencer.h"
#include "toolbox/qt/model/VersionHandler.h"
#include "toolbox/qt/model/serializer/ISerializer.h"
#include "toolbox/qt/model/serializer/ItemSource.h"


#include <QMetaType>
#include <QQmlEngine>
#include <QThread>

#include <set>

namespace toolbox::qt::model {

Document::Document(VersionHandlerPtr versionHandler, const validators_list_t& supervisors,
                   UndoStackPtr undoStack)
    : handler(std::move(versionHandler))
    , validators(supervisors)
    , stack(std::move(undoStack))
{
}

Document::Document(VersionHandlerPtr versionHandler, const validators_list_t& supervisors)
    : Document(std::move(versionHandler), supervisors, UndoStackPtr())
{
}

// The order matters: the root is released while the undo stack, the supervisors and the version
// handler still exist. The stack is shared, so letting go of it here destroys it only when nobody
// else holds it.
Document::~Document()
{
    disconnect(this, nullptr, nullptr, nullptr);
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        registry.clear();
    }
    // Emptied first: models destroyed by the old root find nothing left to unregister.
    std::shared_ptr<DataStore> oldRoot = std::move(root);
    root.reset();
    oldRoot.reset();
    stack.reset();
    validators.clear();
    handler.reset();
}

bool Document::isUndoEnabled() const
{
    return stack && undoSwitch;
}

void Document::refuseGroupingWithoutUndo() const
{
    if (!isUndoEnabled()) {
        static const char* const message = "Can not group undo stack while undo stacking is disabled.";
        TOOLBOX_LOG_ERROR << message;
        throw std::runtime_error(message);
    }
}

void Document::beginUndoGrouping(const QString& text)
{
    refuseGroupingWithoutUndo();
    stack->beginMacro(text);
}

// Unlike the begin call this looks only at the stack, not at the switch, so a macro opened before
// undo was switched off can still be closed.
void Document::endUndoGrouping()
{
    if (stack)
        stack->endMacro();
}

std::shared_ptr<grouper> Document::guardedUndoGrouping(const QString& text)
{
    refuseGroupingWithoutUndo();
    return std::make_shared<grouper>(stack.data(), text);
}

std::shared_ptr<toolbox::qt::model::silencer> Document::silencer()
{
    return std::make_shared<toolbox::qt::model::silencer>(this);
}

std::shared_ptr<DataStore> Document::construct(const QString& className)
{
    // Model classes are registered as pointer types, so "toolbox::qt::model::Blob" is looked up as
    // "toolbox::qt::model::Blob*".
    const QByteArray typeName = (className + QLatin1Char('*')).toUtf8();
    const int id = QMetaType::type(typeName.constData());
    if (id == QMetaType::UnknownType)
        throw toolbox::error::exception(typeName.toStdString() + " is unknown to the meta system.", false);
    return constructType(id, false);
}

std::shared_ptr<DataStore> Document::construct(int metaTypeId)
{
    return constructType(metaTypeId, true);
}

std::shared_ptr<DataStore> Document::constructType(int metaTypeId, bool fatal)
{
    const QMetaObject* meta = QMetaType::metaObjectForType(metaTypeId);
    if (!meta)
        throw toolbox::error::exception("Can not retrieve QMetaObject for given type.", fatal);
    // newInstance returns null when the class has no invokable constructor that takes a Document*,
    // and the cast also turns away objects that are not models. Both cases end in the exception
    // below, where deleting a null pointer is harmless.
    QObject* object = meta->newInstance(Q_ARG(toolbox::qt::model::Document*, this));
    auto* model = qobject_cast<DataStore*>(object);
    if (!model) {
        delete object;
        throw toolbox::error::exception("Object construction failed.", fatal);
    }
    std::shared_ptr<DataStore> result(model);
    // Registration has to wait for the shared pointer, since the registry keeps a weak reference
    // to it. Inside the model's own constructor smartPtrFor therefore still returns null.
    registerStore(result);
    return result;
}

// Registering a live model again returns early, so it is not connected twice and registered() is
// not repeated. Qt lets an object be moved only from the thread it lives in, hence the comparison
// with the current thread.
void Document::registerStore(std::shared_ptr<DataStore> model)
{
    if (!model)
        return;
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        auto it = registry.find(model.get());
        // An expired entry belongs to a model that died at this address and whose unregistration
        // has not run yet; the new model takes its place.
        if (it != registry.end() && !it->second.expired())
            return;
        registry[model.get()] = model;
    }
    // A model built on a worker (in the detached document) is handed to the GUI thread, where
    // QML binds to it only when it lives in the engine's thread; models live with their document.
    if (model->thread() != thread() && model->thread() == QThread::currentThread())
        model->moveToThread(thread());
    // Direct: the entry goes on the destroying thread, under the lock, whatever thread owns
    // this document.
    connect(model.get(), &QObject::destroyed, this, &Document::unregisterStore, Qt::DirectConnection);
    // Called after the lock is released: the mutex is not recursive, so a model that looks itself
    // up through smartPtrFor from here would otherwise deadlock.
    model->registered();
}

// When destroyed is emitted the last shared pointer is already gone, so the model's own entry has
// expired. The object serves only as an address here, because its DataStore part has been
// destructed by then.
void Document::unregisterStore(QObject* object)
{
    std::lock_guard<std::mutex> lock(registryMutex);
    auto it = registry.find(object);
    // A live entry belongs to a newer model at the same address.
    if (it != registry.end() && it->second.expired())
        registry.erase(it);
}

std::shared_ptr<DataStore> Document::smartPtrFor(const DataStore* model) const
{
    std::lock_guard<std::mutex> lock(registryMutex);
    auto it = registry.find(model);
    if (it == registry.end())
        return nullptr;
    // lock() gives an empty pointer once the last owner has let go, even while the destructor is
    // still running, so a dying model yields null just like an unregistered one.
    std::shared_ptr<DataStore> result = it->second.lock();
    return result.get() == model ? result : nullptr;
}

void Document::setRoot(std::shared_ptr<DataStore> newRoot)
{
    if (!newRoot)
        throw toolbox::error::exception("Document root object can not be null.");
    if (newRoot == root)
        return;
    // This copy keeps the old root alive through the swap, for the disconnect and for the undo
    // command.
    std::shared_ptr<DataStore> previous = root;
    if (previous)
        disconnect(previous.get(), &DataStore::modelChanged, this, &Document::documentChanged);
    root = newRoot;
    connect(root.get(), &DataStore::modelChanged, this, &Document::documentChanged, Qt::DirectConnection);
    // QUndoStack::push runs the command's redo() at once, and by then root is already the new
    // model. A first root replaces nothing and is not recorded.
    if (previous && isUndoEnabled())
        stack->push(new CommandDocumentChangeModel(this, previous, newRoot));
    emit modelObjectChanged();
    emit documentChanged();
}

void Document::serialize(std::shared_ptr<serializer::ISerializer> serializer, QIODevice* device) const
{
    QVariantMap map;
    map.insert(QStringLiteral("type"), QString::fromLatin1(metaObject()->className()));
    map.insert(QStringLiteral("version"), handler ? handler->currentVersion() : 0);
    {
        // Long lists may then reach the serializer as item sources rather than as maps.
        std::unique_ptr<serializer::ItemSourceScope> scope;
        if (serializer->writesItemSources())
            scope = std::make_unique<serializer::ItemSourceScope>();
        // The scope covers just the building of the map and ends before save runs. A document
        // without a root stores an empty map.
        map.insert(QStringLiteral("root"), root ? root->serialize() : QVariantMap());
    }
    serializer->save(map, device);
    emit documentSerialized();
}

void Document::deserialize(std::shared_ptr<serializer::ISerializer> serializer, QIODevice* device)
{
    const QVariantMap map = serializer->load(device);
    const QString ownType = QString::fromLatin1(metaObject()->className());
    const QString storedType = map.value(QStringLiteral("type")).toString();
    // The names compared are those of the most derived classes, so data written by a subclass does
    // not load into its base class or the other way round.
    if (storedType != ownType)
        throw toolbox::error::exception("Document loading failed due to type mismatch, loading '"
                                        + ownType.toStdString() + "' with data from '"
                                        + storedType.toStdString() + "'");
    // The class of the present root decides what is constructed below, so loading needs a root
    // even though it gets replaced.
    if (!root)
        throw toolbox::error::exception("Document has no root model to load into.");

    // The new root is read completely before the document or the undo stack changes, so a
    // failure leaves both as they were.
    std::shared_ptr<DataStore> newRoot = construct(QString::fromLatin1(root->metaObject()->className()));
    {
        // Filling the new root must not be recorded; the step to undo is the swap further down.
        auto quiet = silencer();
        newRoot->deserialize(map.value(QStringLiteral("root")).toMap(), false);
    }
    {
        std::shared_ptr<grouper> group;
        // Asking for a group throws while undo is off, so the check comes first. The group closes
        // with this block, before documentDeserialized is emitted.
        if (isUndoEnabled())
            group = guardedUndoGrouping(QStringLiteral("Document loading"));
        setRoot(newRoot);
    }
    emit documentDeserialized();
}

void Document::validate()
{
    if (validators.isEmpty() || !root)
        return;
    // The set makes sure that a model reachable in several ways is checked once by each
    // supervisor.
    std::set<std::shared_ptr<DataStore>> models;
    root->enumerateSubmodels(models, true);
    for (const auto& model : models)
        for (const auto& supervisor : validators)
            supervisor->validate(model);
}

Document* Document::cloneAsRawPtr(UndoStackPtr undoStack) const
{
    const QMetaObject* meta = metaObject();
    // A subclass may offer a constructor that takes just the undo stack; newInstance returns null
    // if there is none, and the general three-argument form is tried. Arguments are matched by the
    // spelling of their type names, which is why these are fully qualified here and in the
    // declarations.
    QObject* object = meta->newInstance(Q_ARG(toolbox::qt::model::UndoStackPtr, undoStack));
    if (!object)
        object = meta->newInstance(
            Q_ARG(toolbox::qt::model::VersionHandlerPtr, handler),
            Q_ARG(const toolbox::qt::model::Document::validators_list_t&, validators),
            Q_ARG(toolbox::qt::model::UndoStackPtr, undoStack));
    auto* clone = qobject_cast<Document*>(object);
    if (!clone) {
        delete object;
        throw toolbox::error::exception("Document construction failed.", true);
    }
    if (root) {
        // The clone's constructor may have installed a root of its own. It is replaced directly
        // instead of through setRoot, so the clone starts without an undo command for the swap.
        if (clone->root)
            disconnect(clone->root.get(), &DataStore::modelChanged, clone, &Document::documentChanged);
        clone->root = copyStoreIntoDocument(clone, root.get());
        // Linked as setRoot would, so changes of the copy reach documentChanged.
        connect(clone->root.get(), &DataStore::modelChanged, clone, &Document::documentChanged,
                Qt::DirectConnection);
    }
    return clone;
}

void Document::reset(bool recreate)
{
    if (!root)
        return;
    if (recreate) {
        setRoot(construct(QString::fromLatin1(root->metaObject()->className())));
        return;
    }
    std::unique_ptr<grouper> group;
    if (stack)
        group = std::make_unique<grouper>(stack.data(), QStringLiteral("Reset"));
    root->resetToDefault();
}

DataStore* Document::modelRaw()
{
    if (!root)
        return nullptr;
    // QML may otherwise claim an object without a parent and delete it during garbage collection,
    // although the shared pointer owns it.
    QQmlEngine::setObjectOwnership(root.get(), QQmlEngine::CppOwnership);
    return root.get();
}

std::shared_ptr<DataStore> copyStoreIntoDocument(Document* target, const DataStore* source)
{
    std::shared_ptr<DataStore> copy =
        target->construct(QString::fromLatin1(source->metaObject()->className()));
    // serialize() only reads, but is not const for the sake of overrides.
    const QVariantMap map = const_cast<DataStore*>(source)->serialize();
    // Silences the target, not the source, because the writes into the copy are the ones that
    // could be recorded.
    auto quiet = target->silencer();
    copy->deserialize(map, false);
    return copy;
}

} // namespace toolbox::qt::model
