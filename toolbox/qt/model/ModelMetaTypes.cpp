/*
 * Enters the model classes and their shared pointer type into Qt's meta-type registry.
 */
#include "toolbox/qt/model/ModelMetaTypes.h"

#include "toolbox/qt/model/Blob.h"
#include "toolbox/qt/model/DataStore.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/ImageObject.h"
#include "toolbox/qt/model/SubmodelsList.h"

#include <QMetaType>

#include <mutex>

namespace toolbox::qt::model {

void registerModelMetaTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using ModelPtr = std::shared_ptr<DataStore>;
        qRegisterMetaType<ModelPtr>("std::shared_ptr<toolbox::qt::model::DataStore>");
        // Exact "no change" detection: the same model, not equal bytes.
        QMetaType::registerComparators<ModelPtr>();
        // The model is asked for its existing shared pointer, because wrapping the raw pointer
        // anew would create a second, independent owner and delete the model twice.
        QMetaType::registerConverter<DataStore*, ModelPtr>(
            [](DataStore* model) { return model ? model->asSmartPtr() : ModelPtr(); });
        QMetaType::registerConverter<ModelPtr, DataStore*>([](const ModelPtr& model) { return model.get(); });

        // Document::construct finds classes by these pointer type names, so a new model class
        // needs its own registration before it can be built by name.
        qRegisterMetaType<Document*>();
        qRegisterMetaType<DataStore*>();
        qRegisterMetaType<SubmodelsList*>();
        qRegisterMetaType<Blob*>();
        qRegisterMetaType<ImageObject*>();
    });
}

} // namespace toolbox::qt::model
