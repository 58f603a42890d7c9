/*
 * Keeps an ordered list of submodels in the attribute "items" and keeps parent links, undo and the
 * raw pointer list in step with it. Edits take a copy of the list, change the copy and hand it
 * over whole through set_items. assignProperty checks and stores a new list, updates the parents
 * and records the undo command; dataPropertyUpdated then refreshes the pointers that indexOf and
 * get_itemsRaw use. Reading from a file either refills the current items or replaces them all.
 */
#include "toolbox/qt/model/SubmodelsList.h"

#include "toolbox/error/Error.h"
#include "toolbox/qt/model/CommandChangeSubmodelsLists.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/Grouper.h"
#include "toolbox/qt/model/Silencer.h"

namespace toolbox::qt::model {

namespace {

const QString itemsKey = QStringLiteral("items");

// Only a value stored as exactly a QVariantList counts. A QStringList gives an empty list too,
// although toList() could convert it.
QVariantList asList(const QVariant& value)
{
    // An empty list comes back from the model XML as an empty text.
    return value.userType() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

[[noreturn]] void outOfRange(int index, int count)
{
    throw toolbox::error::exception("Index " + std::to_string(index)
                                    + " is outside the sub-models list of "
                                    + std::to_string(count) + " items.");
}

} // namespace

SubmodelsList::SubmodelsList(Document* document)
    : DataStore(document)
    , itemsRef{this, "items"}
{
    registerDataProperty("items", QVariantList(), boundNone(), boundNone(), plainValue);
}

// The result is a copy, so callers may edit it freely; the model changes only when the copy goes
// back through set_items.
QVariantList SubmodelsList::get_items() const
{
    return const_cast<SubmodelsList*>(this)->get_dataProperty(itemsKey).toList();
}

QVariant SubmodelsList::get_itemsVariant() const
{
    return const_cast<SubmodelsList*>(this)->get_dataProperty(itemsKey);
}

void SubmodelsList::set_items(const QList<QVariant>& items)
{
    set_dataProperty(itemsKey, items);
}

int SubmodelsList::count() const
{
    return get_items().size();
}

std::shared_ptr<DataStore> SubmodelsList::at(int index) const
{
    const QVariantList items = get_items();
    if (index < 0 || index >= items.size())
        outOfRange(index, items.size());
    return modelFromVariant(items.at(index));
}

// Searches the pointers gathered by the last dataPropertyUpdated, comparing identity and not
// content. Gives -1 for a model that is not in the list.
int SubmodelsList::indexOf(DataStore* item) const
{
    return raw.indexOf(static_cast<QObject*>(item));
}

// Returns whether the list changed; resetProperty uses this to decide whether to announce an
// update. All entries are checked before info.value is written, so an entry without a model throws
// with the old list and its parent links still in place.
bool SubmodelsList::assignProperty(const QString& name, sDataPropertyInfo& info, const QVariant& value)
{
    if (name != itemsKey)
        return DataStore::assignProperty(name, info, value);

    const QVariantList oldItems = info.value.toList();
    QVariantList newItems;
    for (const QVariant& entry : asList(value)) {
        std::shared_ptr<DataStore> item = modelFromVariant(entry);
        if (!item)
            throw toolbox::error::exception("Every item of sub-models list must be a model.");
        newItems.append(variantFromModel(item));
    }
    // Lists are compared by the identity and order of their models: going from [A, B] to [B, A] is
    // a change, while setting [A, B] again is none and records no undo step.
    if (newItems.size() == oldItems.size()) {
        bool same = true;
        for (int i = 0; same && i < newItems.size(); ++i)
            same = modelFromVariant(newItems.at(i)) == modelFromVariant(oldItems.at(i));
        if (same)
            return false;
    }
    info.value = newItems;
    updateItems(oldItems, newItems);
    // The command gets both complete lists. The lambda refers to local variables, so it must run
    // before this method returns.
    if (!isSilent() && (info.participation & recordedForUndo))
        registerUndoAction(QString(), [&](const std::pair<DataStore*, QString>&) -> CommandModel* {
            return new CommandChangeSubmodelsLists(QStringLiteral("Change items"), this, oldItems,
                                                   newItems);
        });
    return true;
}

// With old items [A, B] and new items [B, C], A loses this list as a parent, B is left attached,
// and addRoot is called for B and C.
void SubmodelsList::updateItems(const QList<QVariant>& oldItems, const QList<QVariant>& newItems)
{
    std::set<DataStore*> kept;
    for (const QVariant& entry : newItems)
        kept.insert(modelFromVariant(entry).get());
    for (const QVariant& entry : oldItems) {
        std::shared_ptr<DataStore> item = modelFromVariant(entry);
        if (item && !kept.count(item.get()))
            item->removeRoot(this);
    }
    for (const QVariant& entry : newItems)
        if (auto item = modelFromVariant(entry))
            item->addRoot(this);
}

void SubmodelsList::dataPropertyUpdated(const QString& name)
{
    if (name == itemsKey) {
        // The pointers are refilled before countChanged and the base handling, so a slot that
        // calls indexOf or get_itemsRaw sees the new items. The signal follows every update of the
        // list, even one that keeps its length, such as a replacement.
        raw.clear();
        for (const QVariant& entry : get_items())
            raw.append(modelFromVariant(entry).get());
        emit countChanged();
    }
    DataStore::dataPropertyUpdated(name);
}

void SubmodelsList::setupItem(std::shared_ptr<DataStore>)
{
}

bool SubmodelsList::validateItemType(std::shared_ptr<DataStore>)
{
    return true;
}

bool SubmodelsList::append(QString typeName)
{
    return append(document()->construct(typeName));
}

bool SubmodelsList::append(std::shared_ptr<DataStore> item)
{
    // count() is one past the last index, and insertAfter clamps it: with 3 items, 3 + 1 becomes
    // position 3, the end.
    return insertAfter(count(), std::move(item));
}

bool SubmodelsList::insertAfter(int index, std::shared_ptr<DataStore> item)
{
    if (!item || !validateItemType(item))
        return false;
    QVariantList items = get_items();
    // With 3 items, index 0 gives position 1, index -1 gives 0 and index 9 gives 3.
    const int position = std::max(0, std::min(index + 1, static_cast<int>(items.size())));
    items.insert(position, variantFromModel(item));
    // Declared outside the condition so that the group lives until the method returns and takes in
    // both the list change and what setupItem does.
    std::shared_ptr<grouper> group;
    if (document() && document()->isUndoEnabled())
        group = document()->guardedUndoGrouping(QStringLiteral("New element"));
    set_items(items);
    setupItem(item);
    return true;
}

bool SubmodelsList::replace(int index, std::shared_ptr<DataStore> item)
{
    QVariantList items = get_items();
    // The index is checked before the item, so a wrong index throws even when the item is empty or
    // would be refused.
    if (index < 0 || index >= items.size())
        outOfRange(index, items.size());
    if (!item || !validateItemType(item))
        return false;
    items[index] = variantFromModel(item);
    std::shared_ptr<grouper> group;
    if (document() && document()->isUndoEnabled())
        group = document()->guardedUndoGrouping(QStringLiteral("Replace element"));
    set_items(items);
    setupItem(item);
    return true;
}

void SubmodelsList::erase(int index, int count)
{
    if (count <= 0 || index < 0)
        return;
    QVariantList items = get_items();
    // With 5 items, index 3 and count 10, min(10, 2) removes 2. Index 7 gives -2, so nothing
    // happens.
    const int removed = std::min(count, static_cast<int>(items.size()) - index);
    if (removed <= 0)
        return;
    items.erase(items.begin() + index, items.begin() + index + removed);
    set_items(items);
}

QVariant SubmodelsList::serializeProperty(const QString& name, const sDataPropertyInfo& info)
{
    if (name != itemsKey)
        return DataStore::serializeProperty(name, info);
    QVariantList maps;
    for (const QVariant& entry : info.value.toList())
        if (auto item = modelFromVariant(entry))
            maps.append(item->serialize());
    return maps;
}

// Works in two phases. First every entry is built and its type checked, so an entry that fails
// there throws before the current items are touched. Then the stored data goes either into the
// current items or into the new ones.
void SubmodelsList::deserializeProperty(const QString& name, sDataPropertyInfo& info,
                                        const QVariant& stored, bool resetFirst)
{
    if (name != itemsKey) {
        DataStore::deserializeProperty(name, info, stored, resetFirst);
        return;
    }
    const QVariantList entries = asList(stored);
    std::vector<std::shared_ptr<DataStore>> fresh;
    fresh.reserve(entries.size());
    for (const QVariant& entry : entries) {
        const QVariantMap map = entry.toMap();
        auto type = map.find(QStringLiteral("model_type"));
        if (type == map.end())
            throw toolbox::error::exception(
                "Every item of sub-models list must have proper model type entry.", false);
        std::shared_ptr<DataStore> item = document()->construct(type->toString());
        // Class names come from the file: a damaged or crafted one must not put an arbitrary
        // model class into the list.
        if (!validateItemType(item))
            throw toolbox::error::exception("Sub-models list " + std::string(metaObject()->className())
                                            + " can not hold items of type "
                                            + type->toString().toStdString() + ".");
        fresh.push_back(std::move(item));
    }

    const QVariantList current = info.value.toList();
    // Current items are kept when the count and the class at each position match, so pointers to
    // them stay valid and the fresh models are dropped. Two empty lists match as well, and nothing
    // is set.
    bool reuse = current.size() == static_cast<int>(fresh.size());
    for (int i = 0; reuse && i < current.size(); ++i) {
        std::shared_ptr<DataStore> item = modelFromVariant(current.at(i));
        reuse = item && qstrcmp(item->metaObject()->className(), fresh[i]->metaObject()->className()) == 0;
    }
    if (reuse) {
        for (int i = 0; i < current.size(); ++i)
            modelFromVariant(current.at(i))->deserialize(entries.at(i).toMap(), resetFirst);
        return;
    }

    QVariantList items;
    {
        // Undo recording is off only while the new items are filled. The block ends before
        // set_items, so replacing the list runs under the document's own undo setting.
        auto quiet = document()->silencer();
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            // The item gets its parent before its data is read, so it is already attached during
            // deserialize.
            fresh[i]->addRoot(this);
            fresh[i]->deserialize(entries.at(static_cast<int>(i)).toMap(), resetFirst);
            items.append(variantFromModel(fresh[i]));
        }
    }
    set_items(items);
}

void SubmodelsList::resetProperty(const QString& name)
{
    if (name != itemsKey) {
        DataStore::resetProperty(name);
        return;
    }
    sDataPropertyInfo& info = infoFor(name);
    // The update is announced only when the default differs from the present list.
    if (assignProperty(name, info, info.defaultValue))
        dataPropertyUpdated(name);
}

void SubmodelsList::resetToDefault()
{
    DataStore::resetToDefault();
    // The items are fetched after the base reset, so only models still in the list at that point
    // are reset.
    for (const QVariant& entry : get_items())
        if (auto item = modelFromVariant(entry))
            item->resetToDefault();
}

QString SubmodelsList::submodelName(const DataStore* child)
{
    const QString name = DataStore::submodelName(child);
    // A null name, as opposed to an empty one, means the base class did not find the child, and
    // only then are the items searched. A model held twice gets its first position.
    if (!name.isNull())
        return name;
    const QVariantList items = get_items();
    for (int i = 0; i < items.size(); ++i)
        if (modelFromVariant(items.at(i)).get() == child)
            return QStringLiteral("items[%1]").arg(i);
    return QString();
}

void SubmodelsList::enumerateSubmodels(std::set<std::shared_ptr<DataStore>>& out, bool recursive)
{
    DataStore::enumerateSubmodels(out, recursive);
    for (const QVariant& entry : get_items()) {
        std::shared_ptr<DataStore> item = modelFromVariant(entry);
        // A model already in the set is not entered again, so shared models are walked once and a
        // cycle comes to an end.
        if (item && out.insert(item).second && recursive)
            item->enumerateSubmodels(out, true);
    }
}

} // namespace toolbox::qt::model
