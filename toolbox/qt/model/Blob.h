#pragma once

#include "toolbox/qt/model/DataStore.h"

#include <QByteArray>

namespace toolbox::qt::model {

// A model holding one byte array in the attribute "data".
class Blob : public DataStore
{
    Q_OBJECT
    Q_PROPERTY(QByteArray data READ data WRITE setData NOTIFY dataChanged)

public:
    Q_INVOKABLE explicit Blob(toolbox::qt::model::Document* document);

    // Non-empty bytes are replaced (and recorded) without comparing the arrays; empty bytes
    // follow the data store's rule.
    bool valueShouldReplaceValue(QVariant& value, const sDataPropertyInfo& info,
                                 const QString& name) override;

    QByteArray data() const;
    void setData(const QByteArray& bytes);

signals:
    void dataChanged();

protected:
    DataPropertyRef dataRef;
};

} // namespace toolbox::qt::model
