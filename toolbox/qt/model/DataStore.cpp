/*
 * Keeps a model's named attributes and carries a change through one route: set_dataProperty calls
 * assignProperty, which converts, clamps, stores and asks for an undo command, and a true result
 * leads to dataPropertyUpdated, which emits signals and climbs the parents. A submodel is an
 * attribute holding a shared pointer, while the child keeps raw pointers to its holders, so
 * assignment, registration and destruction keep both sides in step. The parent links also decide,
 * through isSilent, whether a change is recorded. Reading a map uses the same route with the
 * deserializing flag set, which stops this model's undo recording.
 */
#include "toolbox/qt/model/DataStore.h"

#include "toolbox/error/Error.h"
#include "toolbox/logger/Logger.h"
#include "toolbox/paper/MultiUnit.h"
#include "toolbox/qt/model/AccessPoint.h"
#include "toolbox/qt/model/CommandChangeAttribute.h"
#include "toolbox/qt/model/CommandChangeSubmodel.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/Grouper.h"

#include <QMetaProperty>

namespace toolbox::qt::model {

namespace {

bool isLengthType(int type)
{
    return type == qMetaTypeId<toolbox::paper::universal_t>()
        || type == qMetaTypeId<toolbox::paper::multi_t>();
}

// A bound or value with no part set limits nothing and is never limited.
bool isEmptyLength(const QVariant& value)
{
    if (value.userType() == qMetaTypeId<toolbox::paper::universal_t>())
        return value.value<toolbox::paper::universal_t>().isEmpty();
    if (value.userType() == qMetaTypeId<toolbox::paper::multi_t>())
        return value.value<toolbox::paper::multi_t>().isEmpty();
    // Other types count as empty only when invalid, which covers a bound left as boundNone().
    return !value.isValid();
}

// The type of the default, not of the value, decides: strings, maps, lists and bools have no
// range, so clamp passes them through even with both bounds set.
bool isUnbounded(const QVariant& defaultValue)
{
    const int type = defaultValue.userType();
    return type == QMetaType::QString || type == QMetaType::QVariantMap
        || type == QMetaType::QVariantList || type == QMetaType::Bool;
}

} // namespace

int dataStorePtrTypeId()
{
    return qMetaTypeId<std::shared_ptr<DataStore>>();
}

std::shared_ptr<DataStore> modelFromVariant(const QVariant& value)
{
    if (!value.isValid())
        return {};
    if (value.userType() == dataStorePtrTypeId())
        return value.value<std::shared_ptr<DataStore>>();
    // QVariant::convert changes its object in place, so it runs on a copy and leaves the caller's
    // value as it was.
    QVariant copy = value;
    if (copy.convert(dataStorePtrTypeId()))
        return copy.value<std::shared_ptr<DataStore>>();
    return {};
}

QVariant variantFromModel(const std::shared_ptr<DataStore>& model)
{
    // A null model still gives a valid QVariant holding an empty shared pointer, so isValid()
    // cannot tell whether there is a model; modelFromVariant can.
    return QVariant::fromValue(model);
}

// Returns 0 for equal values and also for a pair that neither operator orders, which clamp then
// takes as lying within the bound.
int compareVariants(const QVariant& a, const QVariant& b)
{
    // QVariant's relational operators are the only public door to the registered comparators.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
    if (a < b)
        return -1;
    if (a > b)
        return 1;
QT_WARNING_POP
    return 0;
}

DataStore::DataStore(Document* document)
    : owningDocument(document)
{
}

DataStore::~DataStore()
{
    // The held models may outlive this one (shared elsewhere); they must not reach it through
    // their parent list once its attributes are gone. Their connection to `destroyed` stays:
    // rootDestroyed only compares addresses and finds nothing, and disconnecting each child
    // one by one scans this object's connection list every time (quadratic in a large table).
    std::vector<std::shared_ptr<DataStore>> held;
    for (const sDataPropertyInfo& info : properties)
        collectHeldModels(info.value, held);
    for (const auto& child : held)
        child->removeRoot(this);
    // byName points into the nodes of properties, so it is emptied first. Children held by current
    // values live on in `held` until the end of this body, when both maps are already empty.
    byName.clear();
    properties.clear();
}

void DataStore::collectHeldModels(const QVariant& value, std::vector<std::shared_ptr<DataStore>>& out)
{
    if (value.userType() == dataStorePtrTypeId()) {
        if (auto model = value.value<std::shared_ptr<DataStore>>())
            out.push_back(std::move(model));
    } else if (value.userType() == QMetaType::QVariantList) {
        // One level of list is searched; a list inside a list is passed over.
        for (const QVariant& entry : value.toList())
            if (entry.userType() == dataStorePtrTypeId())
                if (auto model = entry.value<std::shared_ptr<DataStore>>())
                    out.push_back(std::move(model));
    }
}

void DataStore::registered()
{
}

QVariant DataStore::clamp(const QVariant& value, const QVariant& defaultValue, const QVariant& min,
                          const QVariant& max)
{
    if (value.isNull() && defaultValue.userType() != QMetaType::QString)
        return defaultValue;
    if (!min.isValid() || !max.isValid() || isUnbounded(defaultValue))
        return value;
    if (isLengthType(value.userType())) {
        if (isEmptyLength(value))
            return value;
        QVariant result = value;
        // Each bound counts by itself here: with an empty min and a set max, a longer value
        // becomes max and a shorter one stays.
        if (!isEmptyLength(min) && compareVariants(result, min) < 0)
            result = min;
        if (!isEmptyLength(max) && compareVariants(result, max) > 0)
            result = max;
        return result;
    }
    if (compareVariants(value, min) < 0)
        return min;
    if (compareVariants(value, max) > 0)
        return max;
    return value;
}

bool DataStore::valueShouldReplaceValue(QVariant& value, const sDataPropertyInfo& info,
                                        const QString& name)
{
    // The comparison comes after clamping: with a stored 10 and a range of 0 to 10, setting 15 is
    // cut to 10 and returns false, so nothing is stored, recorded or announced.
    value = clamp(value, info.defaultValue, info.minBound, info.maxBound);
    return !(value == info.value);
}

void DataStore::dataPropertyUpdated(const QString& name)
{
    emit dataPropertyChanged(this, name);
    // For "width" this looks for widthChanged() without arguments; a notify signal declared as
    // widthChanged(int) does not match and is not invoked.
    const QByteArray notifier = (name + QStringLiteral("Changed")).toLatin1();
    // Attributes without a notify signal of their own are announced by the two signals only.
    // Emitted in this call, like dataPropertyChanged: queued to the model's thread, the signal
    // would never come when that thread (a worker that built the model) has no event loop.
    if (metaObject()->indexOfMethod(QByteArray(notifier + "()").constData()) >= 0)
        QMetaObject::invokeMethod(this, notifier.constData(), Qt::DirectConnection);
    notifyUpdated();
}

void DataStore::notifyUpdated()
{
    // A slot may attach or detach parents during these calls, so the loop walks a copy. Parents go
    // first, so modelChanged is emitted from the top of the tree down, with this model last.
    const std::set<DataStore*> copy = parents;
    for (DataStore* parent : copy)
        parent->notifyUpdated();
    emit modelChanged();
}

void DataStore::registerUndoAction(const QString& name, undo_factory_t factory)
{
    if (deserializing || !owningDocument || !owningDocument->isUndoEnabled())
        return;
    const access_point traced = access_point::traceKeyPath(this, name);
    if (traced.model && !traced.model->asSmartPtr()) {
        // A command reaches its model through the document's registry; without an entry it could
        // never be undone, so it is better not recorded at all.
        TOOLBOX_LOG_ERROR << "Change of " << traced.key
                          << " is not recorded for undo: its model is not known to the document.";
        return;
    }
    CommandModel* command = factory({traced.model, traced.key});
    if (!command)
        return;
    bool mergeable = false;
    if (!name.isEmpty()) {
        auto it = properties.find(name);
        // An empty name, or one not registered here, gives a command that does not merge.
        mergeable = it != properties.end() && it->undoBehaviour == mergeCommands;
    }
    // Set before the push, because the push is where the stack tries to merge the command with the
    // one before. The stack owns it from then on and may already have deleted it after a merge.
    command->setCanMerge(mergeable);
    owningDocument->undoStack()->push(command);
}

void DataStore::registerDataProperty(const char* name, const QVariant& defaultValue,
                                     const QVariant& min, const QVariant& max, ePropertyType kind)
{
    const QString key = QString::fromLatin1(name);
    if (properties.contains(key))
        throw std::runtime_error("Data property " + key.toStdString()
                                 + " is being registered for the second time.");
    sDataPropertyInfo info;
    // defaultType comes from the default value, propertyType from a Q_PROPERTY of the same name if
    // there is one. They can differ for a submodel, whose value is a shared pointer while the
    // property names the model class that deserializeProperty constructs.
    info.defaultType = defaultValue.userType();
    info.propertyType = info.defaultType;
    info.defaultValue = defaultValue;
    info.minBound = min;
    info.maxBound = max;
    info.value = defaultValue;
    info.kind = kind;

    const QMetaObject* meta = metaObject();
    // Inside a constructor metaObject() is that of the class being constructed, so starting at
    // propertyOffset() looks at the properties this class declares and not at inherited ones.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (key != QLatin1String(property.name()))
            continue;
        const int type = property.userType();
        if (type == QMetaType::UnknownType)
            throw toolbox::error::exception(std::string(property.typeName())
                                                + " is unknown to the meta system.",
                                            true);
        info.propertyType = type;
        break;
    }
    byName.insert(key, &*properties.insert(key, info));
    // A default model is stored without going through assignProperty, so its parent link has to be
    // made here.
    if (kind == submodel)
        if (auto held = modelFromVariant(defaultValue))
            held->addRoot(this);
}

void DataStore::deserializeProperty(const QString& name, sDataPropertyInfo& info,
                                    const QVariant& stored, bool resetFirst)
{
    if (info.kind == plainValue) {
        set_dataProperty(name, stored);
    } else if (info.kind == submodel) {
        if (!stored.isValid()) {
            set_dataProperty(name, variantFromModel(nullptr));
            return;
        }
        // An existing submodel is filled in place, so other holders of the pointer see the new
        // values. A new one is attached before it is filled, so its notifications already reach
        // this model.
        std::shared_ptr<DataStore> held = modelFromVariant(info.value);
        if (!held) {
            held = owningDocument->construct(info.propertyType);
            set_dataProperty(name, variantFromModel(held));
        }
        held->deserialize(stored.toMap(), resetFirst);
    }
}

QVariant DataStore::serializeProperty(const QString& name, const sDataPropertyInfo& info)
{
    switch (info.kind) {
    case plainValue:
        return info.value;
    case submodel:
        if (auto held = modelFromVariant(info.value))
            return held->serialize();
        // An empty submodel is written as an invalid QVariant, which deserializeProperty reads
        // back as a null model.
        return QVariant();
    }
    throw toolbox::error::exception("Unknown property type", true);
}

bool DataStore::assignProperty(const QString& name, sDataPropertyInfo& info, const QVariant& value)
{
    if (info.kind == submodel) {
        std::shared_ptr<DataStore> oldModel = modelFromVariant(info.value);
        std::shared_ptr<DataStore> newModel = modelFromVariant(value);
        // Removal comes before adding: when the same model is assigned again, the other order
        // would erase the link just made.
        if (oldModel)
            oldModel->removeRoot(this);
        if (newModel)
            newModel->addRoot(this);
        info.value = variantFromModel(newModel);
        // The factory captures local variables by reference, so an override of registerUndoAction
        // must call it before returning and must not keep it.
        if (!isSilent() && (info.participation & recordedForUndo))
            registerUndoAction(name, [&](const std::pair<DataStore*, QString>& traced) -> CommandModel* {
                return new CommandChangeSubmodel(name, traced.first, traced.second, oldModel, newModel);
            });
        // Unlike a plain value, a submodel assignment counts as a change even when the pointer is
        // the same.
        return true;
    }

    // Copied, because info.value is overwritten below and the undo command needs the earlier
    // value.
    const QVariant oldValue = info.value;
    QVariant newValue = value;
    // Every user type shares QVariant::type() in Qt 5; only userType() tells them apart.
    const int currentType = oldValue.userType();
    // The current value fixes the type, and an attribute whose value is invalid takes any. For an
    // int attribute the string "12" is stored as 12, while "abc" fails to convert, raises a
    // warning event and falls back to the default, which is then clamped and compared like other
    // input.
    if (currentType != QMetaType::UnknownType && newValue.userType() != currentType) {
        QVariant converted = newValue;
        if (converted.convert(currentType)) {
            newValue = converted;
        } else {
            const std::string text = "Provided QVariant is of the wrong type: " + name.toStdString()
                + " = " + oldValue.toString().toStdString() + " -> "
                + value.toString().toStdString();
            toolbox::error::reportErrorEvent(
                text, text,
                toolbox::error::errorLocation("virtual bool toolbox::qt::model::DataStore::assignProperty("
                                              "const QString &, sDataPropertyInfo &, const QVariant &)",
                                              toolbox::error::currentThreadId()),
                toolbox::error::show | toolbox::error::warning);
            newValue = info.defaultValue;
        }
    }
    if (!valueShouldReplaceValue(newValue, info, name))
        return false;
    info.value = newValue;
    if (!isSilent() && (info.participation & recordedForUndo))
        registerUndoAction(name, [&](const std::pair<DataStore*, QString>& traced) -> CommandModel* {
            return new CommandChangeAttribute(name, traced.first, traced.second, oldValue, newValue);
        });
    return true;
}

void DataStore::resetProperty(const QString& name)
{
    sDataPropertyInfo& info = infoFor(name);
    if (info.kind == submodel) {
        std::shared_ptr<DataStore> current = modelFromVariant(info.value);
        const std::shared_ptr<DataStore> byDefault = modelFromVariant(info.defaultValue);
        // With a model on both sides the current object stays and its contents are reset, so
        // pointers to it remain good.
        if (current && byDefault) {
            current->resetToDefault();
            return;
        }
        if (!current && !byDefault)
            return;
        if (assignProperty(name, info, info.defaultValue))
            dataPropertyUpdated(name);
        // The value is read again because slots may have changed it. A default model is one object
        // used for every reset and may carry edits from an earlier use, so its contents are reset
        // too.
        if (auto now = modelFromVariant(infoFor(name).value))
            now->resetToDefault();
        return;
    }
    if (assignProperty(name, info, info.defaultValue))
        dataPropertyUpdated(name);
}

void DataStore::resetToDefault()
{
    for (const QString& name : properties.keys())
        resetProperty(name);
}

bool DataStore::hasDataProperty(const QString& name)
{
    return byName.contains(name);
}

DataStore::sDataPropertyInfo& DataStore::infoFor(const QString& name)
{
    const auto it = byName.constFind(name);
    if (it == byName.cend()) {
        TOOLBOX_LOG_ERROR << name << " - data property not found.";
        throw toolbox::error::exception("Data property not found: " + name.toStdString());
    }
    return **it;
}

const DataStore::sDataPropertyInfo& DataStore::get_dataPropertyInfo(const QString& name)
{
    return infoFor(name);
}

const QVariant& DataStore::get_dataProperty(const QString& name)
{
    // The reference is to the live stored value, so a later assignment changes what it shows; copy
    // it to keep the old value.
    return infoFor(name).value;
}

void DataStore::set_dataProperty(const QString& name, const QVariant& value)
{
    auto it = properties.find(name);
    if (it == properties.end()) {
        const std::string text =
            "Can not assign property " + name.toStdString() + " since it has never been registered.";
        TOOLBOX_LOG_ERROR << text;
        throw std::runtime_error(text);
    }
    if (assignProperty(name, *it, value))
        dataPropertyUpdated(name);
}

QVariantMap DataStore::serialize()
{
    QVariantMap map;
    for (auto it = properties.begin(); it != properties.end(); ++it)
        if (it->participation & serialized)
            map.insert(it.key(), serializeProperty(it.key(), *it));
    // Inserted last, so it replaces the entry of an attribute that happens to be called
    // model_type.
    map.insert(QStringLiteral("model_type"), QString::fromLatin1(metaObject()->className()));
    return map;
}

void DataStore::deserialize(const QVariantMap& map, bool resetFirst)
{
    // Puts the flag back to its earlier value on return and on an exception, so a failed read does
    // not leave undo recording off.
    struct restore
    {
        bool& flag;
        bool previous;
        ~restore() { flag = previous; }
    } guard{deserializing, deserializing};
    deserializing = true;

    if (resetFirst)
        resetToDefault();
    const QString ownType = QString::fromLatin1(metaObject()->className());
    auto typeIt = map.find(QStringLiteral("model_type"));
    // A map without a model_type entry passes this check.
    if (typeIt != map.end() && typeIt->toString() != ownType)
        throw toolbox::error::exception(
            QStringLiteral("Can not convert models while reading, this should be handled by version "
                           "upgrader. Expected model '%1', got '%2'")
                .arg(ownType, typeIt->toString())
                .toStdString(),
            false);

    for (auto it = map.begin(); it != map.end(); ++it) {
        // Keys that are not registered attributes are skipped. Attributes missing from the map
        // keep their value, which after resetFirst is the default.
        auto prop = properties.find(it.key());
        if (prop == properties.end())
            continue;
        // An invalid entry stands for a null submodel, so it is let through to
        // deserializeProperty; for other attributes it means the default.
        if (!it->isValid() && prop->defaultType != dataStorePtrTypeId()) {
            TOOLBOX_LOG_ERROR << "Got invalid data for property " << it.key();
            set_dataProperty(it.key(), prop->defaultValue);
            continue;
        }
        deserializeProperty(it.key(), *prop, *it, resetFirst);
    }
    // Sent even when no attribute changed.
    notifyUpdated();
}

QString DataStore::submodelName(const DataStore* child)
{
    // If the child is held under several names, the first in key order is returned.
    for (auto it = properties.begin(); it != properties.end(); ++it)
        if (it->kind == submodel && child && modelFromVariant(it->value).get() == child)
            return it.key();
    return QString();
}

void DataStore::enumerateSubmodels(std::set<std::shared_ptr<DataStore>>& out, bool recursive)
{
    for (const sDataPropertyInfo& info : properties) {
        if (info.kind != submodel)
            continue;
        std::shared_ptr<DataStore> held = modelFromVariant(info.value);
        if (!held)
            continue;
        // Descending just on a first insertion visits a shared submodel once and ends the
        // recursion when models hold each other in a ring. A model already in `out` on entry is
        // not descended into.
        if (out.insert(held).second && recursive)
            held->enumerateSubmodels(out, true);
    }
}

DataStore* DataStore::root() const
{
    return parents.empty() ? nullptr : *parents.begin();
}

bool DataStore::addRoot(DataStore* parent)
{
    // Adding a current parent again returns false and makes no second connection.
    if (!parent || !parents.insert(parent).second)
        return false;
    // Direct, so the pointer is dropped while the parent is being destroyed; a queued call would
    // leave it dangling until the event loop ran.
    connect(parent, &QObject::destroyed, this, &DataStore::rootDestroyed, Qt::DirectConnection);
    return true;
}

void DataStore::removeRoot(DataStore* parent)
{
    parents.erase(parent);
}

void DataStore::rootDestroyed(QObject* object)
{
    for (auto it = parents.begin(); it != parents.end(); ++it) {
        // When `destroyed` is emitted the parent's DataStore part is already gone, so the pointers
        // are compared and not followed.
        if (static_cast<QObject*>(*it) == object) {
            parents.erase(it);
            return;
        }
    }
}

std::shared_ptr<DataStore> DataStore::asSmartPtr()
{
    return owningDocument ? owningDocument->smartPtrFor(this) : nullptr;
}

std::shared_ptr<const DataStore> DataStore::asSmartPtr() const
{
    return owningDocument ? owningDocument->smartPtrFor(this) : nullptr;
}

void DataStore::blobAction(const QString& text, const std::function<void()>& action)
{
    if (deserializing)
        throw toolbox::error::exception("DataStore::blobAction can not be used while de-serializing.");
    // This variable holds the group until the action has returned or thrown. With undo off it
    // stays empty and the action runs ungrouped.
    std::shared_ptr<grouper> group;
    if (owningDocument && owningDocument->isUndoEnabled())
        group = owningDocument->guardedUndoGrouping(text);
    action();
}

bool DataStore::isSilent() const
{
    if (parents.empty())
        return false;
    // One recording holder is enough: with two parents, one silent for this model and one not, the
    // answer is false and the change is recorded.
    for (DataStore* parent : parents)
        if (!parent->submodelIsSilent(this))
            return false;
    return true;
}

bool DataStore::submodelIsSilent(const DataStore* child) const
{
    // A silent model is silent for its children too, whatever the bits of the attribute that holds
    // them.
    if (isSilent())
        return true;
    for (const sDataPropertyInfo& info : properties)
        if (info.kind == submodel && !(info.participation & recordedForUndo)
            && modelFromVariant(info.value).get() == child)
            return true;
    return false;
}

DataStore::sDataPropertyInfo& DataStore::registeredInfo(const QString& name)
{
    auto it = properties.find(name);
    if (it == properties.end())
        throw std::runtime_error("Data property " + name.toStdString() + " has not been registered.");
    return *it;
}

void DataStore::setDataPropertyParticipation(const QString& name, std::uint8_t bits)
{
    // Replaces the whole mask: from the initial 3, passing serialized (1) keeps the attribute in
    // the map but stops its undo recording, and 0 leaves it out of both.
    registeredInfo(name).participation = bits;
}

void DataStore::setDataPropertyUndoBehaviour(const QString& name, eUndoBehaviour behaviour)
{
    // Read when a command is registered, so commands already on the stack keep their setting.
    registeredInfo(name).undoBehaviour = behaviour;
}

} // namespace toolbox::qt::model
