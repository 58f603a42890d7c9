/*
 * Reads and registers model attributes by name, converting between the QVariant a DataStore keeps
 * and the typed values callers want. The readers fetch through the reference's owner and fall back
 * to an empty value, and the registering helpers fix the attribute's kind and leave it without
 * bounds. The document helpers sit behind makeModel, which builds a model and then hands it to
 * registerWithDocument.
 */
#include "toolbox/qt/model/Properties.h"

#include "toolbox/qt/model/Blob.h"
#include "toolbox/qt/model/Document.h"

namespace toolbox::qt::model {

// Any convertible value is accepted, not just text: an attribute holding the number 12 reads as
// "12".
QString stringProperty(DataPropertyRef ref)
{
    const QVariant& value = ref.owner->get_dataProperty(QString::fromLatin1(ref.name));
    return value.canConvert<QString>() ? value.toString() : QString();
}

QByteArray byteArrayProperty(DataPropertyRef ref)
{
    const QVariant& value = ref.owner->get_dataProperty(QString::fromLatin1(ref.name));
    return value.canConvert<QByteArray>() ? value.toByteArray() : QByteArray();
}

// The cast checks the real class at run time, so a model of another class gives an empty pointer.
std::shared_ptr<Blob> blobProperty(DataPropertyRef ref)
{
    return std::dynamic_pointer_cast<Blob>(
        modelFromVariant(ref.owner->get_dataProperty(QString::fromLatin1(ref.name))));
}

void registerStringProperty(DataStore* model, const char* name, const QString& defaultValue)
{
    model->registerDataProperty(name, defaultValue, DataStore::boundNone(), DataStore::boundNone(),
                                DataStore::plainValue);
}

void registerSubmodelProperty(DataStore* model, const char* name,
                              const std::shared_ptr<DataStore>& defaultValue)
{
    model->registerDataProperty(name, variantFromModel(defaultValue), DataStore::boundNone(),
                                DataStore::boundNone(), DataStore::submodel);
}

// Without a document the model is simply not recorded.
void registerWithDocument(Document* document, const std::shared_ptr<DataStore>& model)
{
    if (document)
        document->registerStore(model);
}

std::shared_ptr<Blob> makeBlob(Document* document)
{
    return makeModel<Blob>(document);
}

} // namespace toolbox::qt::model
