/*
 * Writes the new submodel to the attribute on apply and the old one on cancel, so undo and redo
 * swap whole models.
 */
#include "toolbox/qt/model/CommandChangeSubmodel.h"

#include "toolbox/qt/model/AccessPoint.h"
#include "toolbox/qt/model/DataStore.h"

namespace toolbox::qt::model {

CommandChangeSubmodel::CommandChangeSubmodel(const QString& text, DataStore* model,
                                             const QString& keyPath,
                                             const std::shared_ptr<DataStore>& oldModel,
                                             const std::shared_ptr<DataStore>& newModel)
    : CommandModel(text, model, keyPath)
    , before(oldModel)
    , after(newModel)
{
}

// The point must carry a plain key, since setValue throws for an empty or indexed one; a single
// list entry cannot be swapped through it.
void CommandChangeSubmodel::apply()
{
    runOnAttribute([this](const access_point& point) { point.setValue(variantFromModel(after)); });
}

void CommandChangeSubmodel::cancel()
{
    runOnAttribute([this](const access_point& point) { point.setValue(variantFromModel(before)); });
}

} // namespace toolbox::qt::model
