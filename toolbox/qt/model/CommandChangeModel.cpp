/*
 * Replaces one submodel with another under a key path and puts the old one back on cancel, passing
 * each through variantFromModel into the attribute.
 */
#include "toolbox/qt/model/CommandChangeModel.h"

#include "toolbox/qt/model/AccessPoint.h"
#include "toolbox/qt/model/DataStore.h"

namespace toolbox::qt::model {

// The shared pointers keep both models alive as long as the command exists, so the replaced one is
// still there for cancel.
CommandChangeModel::CommandChangeModel(const QString& text, DataStore* model,
                                             const QString& keyPath,
                                             std::shared_ptr<DataStore> oldModel,
                                             std::shared_ptr<DataStore> newModel)
    : CommandModel(text, model, keyPath)
    , before(std::move(oldModel))
    , after(std::move(newModel))
{
}

void CommandChangeModel::apply()
{
    runOnAttribute([this](const access_point& point) { point.setValue(variantFromModel(after)); });
}

void CommandChangeModel::cancel()
{
    runOnAttribute([this](const access_point& point) { point.setValue(variantFromModel(before)); });
}

} // namespace toolbox::qt::model
