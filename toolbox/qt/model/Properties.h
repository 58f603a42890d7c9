#pragma once

#include "toolbox/qt/model/DataStore.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace toolbox::qt::model {

class Blob;

// Typed readers of attributes. Each returns the type's empty value when the attribute's value
// does not convert (and throws, as get_dataProperty, for an unregistered name).
QString stringProperty(DataPropertyRef ref);
QByteArray byteArrayProperty(DataPropertyRef ref);
// Empty when no model is held or it is not a Blob.
std::shared_ptr<Blob> blobProperty(DataPropertyRef ref);

void registerStringProperty(DataStore* model, const char* name, const QString& defaultValue);
void registerSubmodelProperty(DataStore* model, const char* name,
                              const std::shared_ptr<DataStore>& defaultValue);

// A new blob recorded in the document's registry.
std::shared_ptr<Blob> makeBlob(Document* document);

// A new model of class T (a DataStore with the document constructor) recorded in the
// document's registry.
template <typename T, typename... Args>
std::shared_ptr<T> makeModel(Document* document, Args&&... args);

// Registers T with the document (used by makeModel).
void registerWithDocument(Document* document, const std::shared_ptr<DataStore>& model);

template <typename T, typename... Args>
std::shared_ptr<T> makeModel(Document* document, Args&&... args)
{
    auto model = std::make_shared<T>(document, std::forward<Args>(args)...);
    registerWithDocument(document, model);
    return model;
}

} // namespace toolbox::qt::model
