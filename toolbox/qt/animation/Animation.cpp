/*
 * Computes an animated attribute's value at a given time from a list of keys. The stored items
 * stay in list order, while m_ordered holds the keys sorted by time; variantForTime() walks the
 * sorted list and the edits work on the stored one. Item and key changes come in through
 * dataPropertyUpdated() and notifyUpdated(), which rebuild the sorted list. The interpolator is
 * looked up on first need by value type and name, and a name change drops it.
 */
#include "toolbox/qt/animation/Animation.h"

#include "toolbox/error/Error.h"
#include "toolbox/qt/animation/Interpolation.h"
#include "toolbox/qt/animation/Key.h"
#include "toolbox/qt/model/AccessPoint.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/Silencer.h"

#include <algorithm>

namespace toolbox::qt::model::animation {

namespace {

const QString keyPathName = QStringLiteral("keyPath");
const QString interpolatorKey = QStringLiteral("interpolator");

// The access point of the animated attribute, resolved from the document's root.
access_point animatedAttribute(Document* document, const QString& keyPath)
{
    return access_point::keyPathValue(document->rootModel().get(), keyPath);
}

} // namespace

Animation::Animation(Document* document, const QString& keyPath)
    : SubmodelsList(document)
{
    registerDataProperty("keyPath", QVariant(keyPath), boundNone(), boundNone(), plainValue);
    registerDataProperty("interpolator", QVariant(QString()), boundNone(), boundNone(), plainValue);
}

Animation::Animation(Document* document)
    : Animation(document, QString())
{
}

QString Animation::keyPath()
{
    return get_dataProperty(keyPathName).toString();
}

void Animation::setKeyPath(const QString& keyPath)
{
    set_dataProperty(keyPathName, keyPath);
}

QString Animation::interpolatorName()
{
    return get_dataProperty(interpolatorKey).toString();
}

void Animation::setInterpolatorName(const QString& name)
{
    set_dataProperty(interpolatorKey, name);
}

QString Animation::constKeyPath() const
{
    return const_cast<Animation*>(this)->keyPath();
}

std::shared_ptr<IKeyInterpolator> Animation::interpolationFunction()
{
    if (m_interpolator)
        return m_interpolator;
    const std::string name = interpolatorName().toUtf8().toStdString();
    // The type comes from the attribute the key path finds now, since an interpolator is chosen by
    // type as well as by name.
    const int typeId = animatedAttribute(document(), keyPath()).metaTypeId();
    auto found = Interpolation::instance().findInterpolator(typeId, name);
    if (!found) {
        throw toolbox::error::exception("Failed to find interpolator named " + name +
                                        " while loading Animation object.");
    }
    m_interpolator = found;
    return m_interpolator;
}

void Animation::setInterpolationFunction(std::shared_ptr<IKeyInterpolator> interpolator)
{
    if (interpolator == m_interpolator)
        return;
    // Setting the name drops the held interpolator (dataPropertyUpdated), so hold it after.
    setInterpolatorName(interpolator ? QString::fromStdString(interpolator->name()) : QString());
    m_interpolator = std::move(interpolator);
}

QVariant Animation::variantForTime(time_t time)
{
    // Before the first key, the attribute's current value serves as a key at time 0: with a first
    // key at 200, time 50 gives progress 0.25.
    QVariant startValue = animatedAttribute(document(), keyPath()).value();
    time_t startTime = 0;
    QVariant nextValue;
    bool hasNext = false;
    time_t endTime = time;

    for (Key* key : qAsConst(m_ordered)) {
        const time_t keyTime = key->get_time();
        // The comparison is strict, so a key exactly at the asked time becomes the start; among
        // keys of equal time the last one in list order wins.
        if (keyTime > time) {
            nextValue = key->get_value();
            endTime = keyTime;
            hasNext = true;
            break;
        }
        startValue = key->get_value();
        startTime = keyTime;
    }

    if (!hasNext || startValue == nextValue)
        return startValue;
    const double progress = static_cast<double>(static_cast<time_t>(time - startTime)) /
                            static_cast<double>(static_cast<time_t>(endTime - startTime));
    return interpolationFunction()->interpolate(startValue, nextValue, progress);
}

void Animation::addKeyVariant(time_t time, QVariant& value)
{
    std::shared_ptr<Key> key;
    {
        // The silencer lives only in this block: the key is set up under it, and append() runs
        // after it is gone, which leaves the change of the items as the undoable one.
        const auto quiet = document()->silencer();
        key = std::make_shared<Key>(document());
        document()->registerStore(key);
        key->set_time(time);
        key->set_value(QVariant(value));
    }
    append(key);
}

bool Animation::removeKey(time_t time)
{
    // Searches the stored items, since erase() needs an index in that list and not in m_ordered.
    const QVariantList items = get_items();
    for (int i = 0; i < items.size(); ++i) {
        const auto key = std::dynamic_pointer_cast<Key>(modelFromVariant(items[i]));
        if (key && key->get_time() == time) {
            erase(i, 1);
            return true;
        }
    }
    return false;
}

void Animation::dataPropertyUpdated(const QString& name)
{
    SubmodelsList::dataPropertyUpdated(name);
    if (name == interpolatorKey)
        m_interpolator.reset();
    else if (name == QLatin1String("items"))
        rebuildOrder();
}

void Animation::notifyUpdated()
{
    // Sorted first, so that whatever the base class call triggers sees the current order.
    rebuildOrder();
    SubmodelsList::notifyUpdated();
}

bool Animation::validateItemType(std::shared_ptr<DataStore> item)
{
    return std::dynamic_pointer_cast<Key>(item) != nullptr;
}

void Animation::rebuildOrder()
{
    // m_ordered gets raw pointers and keeps no key alive, so it must be rebuilt whenever the items
    // change.
    QList<Key*> ordered;
    for (const QVariant& item : get_items()) {
        if (auto* key = qobject_cast<Key*>(modelFromVariant(item).get()))
            ordered.append(key);
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](Key* a, Key* b) { return a->get_time() < b->get_time(); });
    m_ordered = ordered;
}

} // namespace toolbox::qt::model::animation
