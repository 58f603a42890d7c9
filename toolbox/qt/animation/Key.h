#pragma once

#include "toolbox/qt/animation/KeyInterpolator.h"
#include "toolbox/qt/model/DataStore.h"

#include <QVariant>

#include <memory>

namespace toolbox::qt::model::animation {

// One key of an animation: a time and a value. The time is stored as a real number, limited to
// the range of time_t; the value is stored exactly as given, and every write of "value" counts
// as a change (without an undo command).
class Key : public DataStore
{
    Q_OBJECT
    Q_PROPERTY(toolbox::qt::model::animation::time_t time READ get_time WRITE set_time NOTIFY timeChanged)
    Q_PROPERTY(QVariant value READ get_value WRITE set_value NOTIFY valueChanged)
public:
    Q_INVOKABLE explicit Key(toolbox::qt::model::Document* document);

    // A stored value that does not convert reads as 0.
    time_t get_time();
    void set_time(time_t time);
    // A stored value that itself holds a QVariant is unwrapped once.
    QVariant get_value();
    void set_value(const QVariant& value);

    bool assignProperty(const QString& name, sDataPropertyInfo& info, const QVariant& value) override;

signals:
    void timeChanged();
    void valueChanged();
};

using KeyPtr = std::shared_ptr<Key>;
using KeyConstPtr = std::shared_ptr<const Key>;

} // namespace toolbox::qt::model::animation

Q_DECLARE_METATYPE(toolbox::qt::model::animation::KeyPtr)
Q_DECLARE_METATYPE(toolbox::qt::model::animation::KeyConstPtr)
