#include "toolbox/qt/model/Blob.h"

#include "toolbox/qt/model/Properties.h"

namespace toolbox::qt::model {

Blob::Blob(Document* document)
    : DataStore(document)
    , dataRef{this, "data"}
{
    registerDataProperty("data", QByteArray(), boundNone(), boundNone(), plainValue);
}

bool Blob::valueShouldReplaceValue(QVariant& value, const sDataPropertyInfo& info, const QString& name)
{
    // Comparing large arrays on every write costs more than an extra undo step.
    if (name == QLatin1String("data") && !info.value.toByteArray().isEmpty())
        return true;
    return DataStore::valueShouldReplaceValue(value, info, name);
}

QByteArray Blob::data() const
{
    return byteArrayProperty(dataRef);
}

void Blob::setData(const QByteArray& bytes)
{
    set_dataProperty(QStringLiteral("data"), bytes);
}

} // namespace toolbox::qt::model
