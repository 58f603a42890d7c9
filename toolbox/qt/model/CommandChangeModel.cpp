#include "toolbox/qt/model/CommandChangeModel.h"

namespace toolbox::qt::model {

CommandChangeModel::CommandChangeModel(const QString& text, DataStore* model, const QString& keyPath,
                                       std::shared_ptr<DataStore> oldModel,
                                       std::shared_ptr<DataStore> newModel)
    : CommandChangeSubmodel(text, model, keyPath, oldModel, newModel)
{
}

} // namespace toolbox::qt::model
