#pragma once

#include "toolbox/qt/animation/KeyInterpolator.h"
#include "toolbox/qt/model/SubmodelsList.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace toolbox::qt::model::animation {

class Key;

// Drives one attribute of the document's model tree, named by a key path relative to the
// document's root, through its keys. Items are Key models only.
class Animation : public SubmodelsList
{
    Q_OBJECT
    Q_PROPERTY(QString keyPath READ keyPath WRITE setKeyPath NOTIFY keyPathChanged)
    Q_PROPERTY(QString interpolator READ interpolatorName WRITE setInterpolatorName NOTIFY interpolatorChanged)
public:
    Q_INVOKABLE Animation(toolbox::qt::model::Document* document, const QString& keyPath);
    Q_INVOKABLE explicit Animation(toolbox::qt::model::Document* document);

    QString keyPath();
    void setKeyPath(const QString& keyPath);
    QString interpolatorName();
    void setInterpolatorName(const QString& name);
    QString constKeyPath() const;

    // The interpolator named by "interpolator" for the animated attribute's type (the type's
    // first one when the name is empty), looked up once and held until the name changes.
    // Throws toolbox::error::exception when there is none; key-path errors pass through.
    std::shared_ptr<IKeyInterpolator> interpolationFunction();
    // Sets "interpolator" to its name (an undoable change) and holds it.
    void setInterpolationFunction(std::shared_ptr<IKeyInterpolator> interpolator);

    // The attribute's value at `time`: from its current value at time 0 towards the first key,
    // between keys interpolated, from the last key on the last key's value.
    QVariant variantForTime(time_t time);
    // Appends a new key (one undoable change of "items").
    void addKeyVariant(time_t time, QVariant& value);
    // Removes the first key (in list order) at `time`; false when there is none.
    bool removeKey(time_t time);

    // The keys sorted by time (equal times in list order); not owned.
    QList<Key*> keysInTimeOrder() const { return m_ordered; }

    void dataPropertyUpdated(const QString& name) override;
    // Also reached when a key changes: keeps the time order current when a key's time moves.
    void notifyUpdated() override;
    bool validateItemType(std::shared_ptr<DataStore> item) override;

signals:
    void keyPathChanged();
    void interpolatorChanged();

private:
    void rebuildOrder();

    std::shared_ptr<IKeyInterpolator> m_interpolator;
    QList<Key*> m_ordered;
};

using AnimationPtr = std::shared_ptr<Animation>;
using AnimationConstPtr = std::shared_ptr<const Animation>;

} // namespace toolbox::qt::model::animation

Q_DECLARE_METATYPE(toolbox::qt::model::animation::AnimationPtr)
Q_DECLARE_METATYPE(toolbox::qt::model::animation::AnimationConstPtr)
