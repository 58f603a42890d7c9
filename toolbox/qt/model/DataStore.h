#pragma once

#include <QHash>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <utility>

namespace toolbox::qt::model {

class Document;
class CommandModel;
class DataStore;

// A reference to one attribute, kept by model classes for attributes they read often.
struct DataPropertyRef
{
    DataStore* owner = nullptr;
    const char* name = nullptr;
};

// Base of every model: named attributes held as QVariant, each registered once in the
// constructor of the class that declares it, changed through `set_dataProperty` with undo.
//
// Model classes must
//  - declare `Q_INVOKABLE explicit X(toolbox::qt::model::Document* document)` with the fully
//    qualified parameter type (the document builds models by class name through it),
//  - be registered with the meta-type system as "X*" (qRegisterMetaType<X*>()),
//  - be held by std::shared_ptr made through Document::construct or a make function, so that
//    the document knows them (asSmartPtr, undo).
//
// A model and its document are used on one thread at a time. Nothing here locks.
class DataStore : public QObject
{
    Q_OBJECT

public:
    enum ePropertyType : int { plainValue = 0, submodel = 1 };
    enum eUndoBehaviour : int { separateCommands = 0, mergeCommands = 1 };
    // Bits of sDataPropertyInfo::participation.
    enum eParticipation : std::uint8_t { serialized = 1, recordedForUndo = 2 };

    struct sDataPropertyInfo
    {
        int defaultType = QMetaType::UnknownType;
        int propertyType = QMetaType::UnknownType;
        QVariant defaultValue;
        QVariant minBound;
        QVariant maxBound;
        QVariant value;
        ePropertyType kind = plainValue;
        eUndoBehaviour undoBehaviour = separateCommands;
        std::uint8_t participation = serialized | recordedForUndo;
    };

    using undo_factory_t = std::function<CommandModel*(const std::pair<DataStore*, QString>&)>;

    Q_INVOKABLE explicit DataStore(toolbox::qt::model::Document* document);
    // Detaches from the models it holds before they can reach it again.
    ~DataStore() override;

    // Hook run once when the document records the model; asSmartPtr() works from here on.
    virtual void registered();
    // Clamps `value` in place; true when it differs from the stored value.
    virtual bool valueShouldReplaceValue(QVariant& value, const sDataPropertyInfo& info,
                                         const QString& name);
    // A null value (other than on a string attribute) becomes the default; a value is limited
    // to [min, max] only when both bounds are given.
    virtual QVariant clamp(const QVariant& value, const QVariant& defaultValue, const QVariant& min,
                           const QVariant& max);
    // Emits dataPropertyChanged, invokes "<name>Changed" and notifies up to the topmost model.
    virtual void dataPropertyUpdated(const QString& name);
    // Pushes the command the factory builds unless deserializing or undo is off.
    virtual void registerUndoAction(const QString& name, undo_factory_t factory);
    // Throws std::runtime_error for a name registered twice, and toolbox::error::exception
    // (fatal) when a Q_PROPERTY of that name has a type unknown to the meta-type system.
    virtual void registerDataProperty(const char* name, const QVariant& defaultValue,
                                      const QVariant& min, const QVariant& max, ePropertyType kind);
    virtual void deserializeProperty(const QString& name, sDataPropertyInfo& info,
                                     const QVariant& stored, bool resetFirst);
    virtual QVariant serializeProperty(const QString& name, const sDataPropertyInfo& info);
    // Stores a value (converted, clamped) and records undo; true when it was a change.
    virtual bool assignProperty(const QString& name, sDataPropertyInfo& info, const QVariant& value);
    virtual void resetProperty(const QString& name);
    virtual void resetToDefault();
    virtual bool hasDataProperty(const QString& name);
    // Both throw toolbox::error::exception for an unregistered name.
    virtual const sDataPropertyInfo& get_dataPropertyInfo(const QString& name);
    virtual const QVariant& get_dataProperty(const QString& name);
    // The one public way to change an attribute. Throws std::runtime_error for an unknown name.
    virtual void set_dataProperty(const QString& name, const QVariant& value);
    // The model map: serialized attributes plus "model_type" = the class name.
    virtual QVariantMap serialize();
    // Throws toolbox::error::exception (fatal) for a map of another model class.
    virtual void deserialize(const QVariantMap& map, bool resetFirst);
    virtual void notifyUpdated();
    // The attribute under which this model holds `child`; a null string when it does not.
    virtual QString submodelName(const DataStore* child);
    virtual void enumerateSubmodels(std::set<std::shared_ptr<DataStore>>& out, bool recursive);

    Document* document() const { return owningDocument; }

    // Parents: the models that hold this one. root() is the one with the lowest address.
    DataStore* root() const;
    std::set<DataStore*> roots() const { return parents; }
    bool addRoot(DataStore* parent);
    void removeRoot(DataStore* parent);

    // Empty while the constructor runs, when the document does not know the model, or while
    // it is being destroyed.
    std::shared_ptr<DataStore> asSmartPtr();
    std::shared_ptr<const DataStore> asSmartPtr() const;

    bool isDeserializing() const { return deserializing; }

    // Runs `action` as one undo group named `text` (plain call when undo is off). Throws
    // toolbox::error::exception while deserializing.
    void blobAction(const QString& text, const std::function<void()>& action);

    static QVariant boundNone() { return QVariant(); }

    bool isSilent() const;
    bool submodelIsSilent(const DataStore* child) const;

    // Both throw std::runtime_error for an unregistered name.
    void setDataPropertyParticipation(const QString& name, std::uint8_t bits);
    void setDataPropertyUndoBehaviour(const QString& name, eUndoBehaviour behaviour);

    // The names of the registered attributes, in key order.
    QStringList dataPropertyNames() const { return properties.keys(); }

signals:
    void modelChanged();
    void dataPropertyChanged(toolbox::qt::model::DataStore* object, QString propertyName);

public slots:
    void rootDestroyed(QObject* object);

protected:
    sDataPropertyInfo& infoFor(const QString& name);
    // The models an attribute value holds: a model pointer, or the models of a list of them.
    static void collectHeldModels(const QVariant& value, std::vector<std::shared_ptr<DataStore>>& out);

private:
    // Throws std::runtime_error "Data property <name> has not been registered.".
    sDataPropertyInfo& registeredInfo(const QString& name);

    Document* const owningDocument;
    std::set<DataStore*> parents;
    bool deserializing = false;
    QMap<QString, sDataPropertyInfo> properties;
    // The same attributes by name for lookups, which every row of a run makes for every element:
    // a hash finds one faster than the ordered map, which keeps the names in order for listing.
    // Map nodes stay where they are while the map is not copied, which it never is.
    QHash<QString, sDataPropertyInfo*> byName;
};

using DataStorePtr = std::shared_ptr<DataStore>;

// The registered id of std::shared_ptr<DataStore>.
int dataStorePtrTypeId();
// A model pointer held by a QVariant (shared pointer, or a DataStore* the document knows);
// empty for anything else.
std::shared_ptr<DataStore> modelFromVariant(const QVariant& value);
QVariant variantFromModel(const std::shared_ptr<DataStore>& model);

// Three-way comparison through the comparators registered with the meta-type system.
int compareVariants(const QVariant& a, const QVariant& b);

} // namespace toolbox::qt::model

Q_DECLARE_METATYPE(std::shared_ptr<toolbox::qt::model::DataStore>)
