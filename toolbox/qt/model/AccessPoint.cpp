/*
 * Resolves dotted key paths to pairs of a model and an attribute key, and reads, writes or
 * describes the attribute such a pair names. A recursive walk goes down from a model, collecting
 * steps and branching where a part selects several list entries. Tracing goes the other way, from
 * a model up through its parents to the topmost one. Steps hold raw pointers, so the models must
 * outlive them.
 */
#include "toolbox/qt/model/AccessPoint.h"

#include "toolbox/error/Error.h"
#include "toolbox/qt/model/DataStore.h"
#include "toolbox/qt/model/KeyPathPart.h"

#include <set>

namespace toolbox::qt::model {

namespace {

[[noreturn]] void wrongName(const QString& name)
{
    throw toolbox::error::exception("Wrong property name: " + name.toStdString());
}

// Neither empty (the model itself) nor indexed (a list entry).
bool isPlainKey(const QString& key)
{
    return !key.isEmpty() && !KeyPathPart::parse(key).indexed;
}

QVariantList listEntries(const QVariant& value)
{
    return value.userType() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

// Collects steps depth first. With three models in items, a part selecting them all and then
// position, the steps are items followed by position once per model, four in total. On false, the
// steps collected so far stay in the list.
bool walk(DataStore* model, const QStringList& parts, int from, access_point::steps_t& steps)
{
    if (!model)
        return false;
    if (from >= parts.size())
        return true;
    const QString& text = parts.at(from);
    const bool last = from == parts.size() - 1;
    const KeyPathPart part = KeyPathPart::parse(text);

    if (!part.indexed) {
        // An asterisk is a wildcard only in last place, where it is recorded unchecked; earlier in
        // the path it must be a real attribute name.
        const bool wildcard = text == QLatin1String("*") && last;
        if (!wildcard && !model->hasDataProperty(text))
            wrongName(text);
        steps.append({model, text});
        if (last)
            return true;
        return walk(modelFromVariant(model->get_dataProperty(text)).get(), parts, from + 1, steps);
    }

    if (!model->hasDataProperty(part.name))
        wrongName(part.name);
    // The step keeps the name without the index, so a path ending in items[1] ends on the list
    // attribute itself.
    steps.append({model, part.name});
    const QVariantList entries = listEntries(model->get_dataProperty(part.name));
    std::vector<DataStore*> selected;
    if (part.index == KeyPathPart::allEntries) {
        for (const QVariant& entry : entries) {
            DataStore* item = modelFromVariant(entry).get();
            if (!item)
                continue;
            if (part.classFilter.isEmpty()
                || part.classFilter.contains(QString::fromLatin1(item->metaObject()->className())))
                selected.push_back(item);
        }
    } else if (part.index < entries.size()) {
        // An entry that is no model gives null here and fails the walk, while the all-entries
        // branch skips it.
        selected.push_back(modelFromVariant(entries.at(part.index)).get());
    }
    // Selecting nothing completes the walk for a last part, whose step is already recorded, but
    // leaves further parts unreachable.
    if (selected.empty())
        return last;
    for (DataStore* item : selected)
        if (!walk(item, parts, from + 1, steps))
            return false;
    return true;
}

} // namespace

QVariant access_point::value() const
{
    if (key.isEmpty())
        return QVariant::fromValue(model);
    const KeyPathPart part = KeyPathPart::parse(key);
    if (!part.indexed)
        return model->get_dataProperty(key);
    const QVariantList entries = listEntries(model->get_dataProperty(part.name));
    if (part.index == KeyPathPart::allEntries || part.index >= entries.size())
        throw toolbox::error::exception("Index of " + key.toStdString() + " is outside the list of "
                                        + std::to_string(entries.size()) + " entries.");
    return entries.at(part.index);
}

void access_point::setValue(const QVariant& newValue) const
{
    if (key.isEmpty())
        throw toolbox::error::exception("access_point can not set value without key.");
    if (KeyPathPart::parse(key).indexed)
        throw toolbox::error::exception("access_point can not set a list entry: " + key.toStdString());
    model->set_dataProperty(key, newValue);
}

QVariant access_point::minBound() const
{
    if (!isPlainKey(key))
        return QVariant();
    return model->get_dataPropertyInfo(key).minBound;
}

QVariant access_point::maxBound() const
{
    if (!isPlainKey(key))
        return QVariant();
    return model->get_dataPropertyInfo(key).maxBound;
}

int access_point::metaTypeId() const
{
    if (!isPlainKey(key))
        return dataStorePtrTypeId();
    return model->get_dataPropertyInfo(key).propertyType;
}

access_point access_point::traceKeyPath(DataStore* model, const QString& key)
{
    QString path;
    DataStore* current = model;
    // Starts with the model itself, so a parent chain that leads back to it is caught instead of
    // looping forever.
    std::set<const DataStore*> visited{current};
    while (DataStore* parent = current ? current->root() : nullptr) {
        if (!visited.insert(parent).second)
            throw toolbox::error::exception("Model tree has a cycle; no key path can be traced.");
        const QString name = parent->submodelName(current);
        if (name.isEmpty())
            throw toolbox::error::exception(
                "Submodel is registered, but the master model has no valid key for it.");
        // Names are put in front while climbing: a model named b, in a parent named a, gives b,
        // then a.b, and key x finally makes it a.b.x.
        path = path.isEmpty() ? name : name + QLatin1Char('.') + path;
        current = parent;
    }
    if (!key.isEmpty())
        path = path.isEmpty() ? key : path + QLatin1Char('.') + key;
    return access_point{current, path};
}

bool access_point::traceWholeOrPartialPath(DataStore* model, const QString& path, steps_t& steps)
{
    steps.clear();
    const QStringList parts = KeyPathPart::split(path);
    if (parts.isEmpty()) {
        steps.append({model, QString()});
        return true;
    }
    return walk(model, parts, 0, steps);
}

access_point::steps_t access_point::traceWholePath(DataStore* model, const QString& path)
{
    steps_t steps;
    if (!traceWholeOrPartialPath(model, path, steps))
        throw toolbox::error::exception("Given key path does not exists.");
    return steps;
}

access_point access_point::keyPathValue(DataStore* model, const QString& path)
{
    const steps_t steps = traceWholePath(model, path);
    if (steps.isEmpty())
        return access_point{model, QString()};
    // When a path branches, only the attribute of the last branch is returned: with three selected
    // models, that of the third.
    return access_point{steps.last().first, steps.last().second};
}

// False covers paths that stop at a missing model; an unknown attribute name still throws.
bool access_point::keyPathIsValid(DataStore* model, const QString& path)
{
    steps_t steps;
    return traceWholeOrPartialPath(model, path, steps);
}

} // namespace toolbox::qt::model
