#pragma once

#include "toolbox/qt/model/CommandChangeSubmodel.h"

#include <memory>

namespace toolbox::qt::model {

// The same behaviour as CommandChangeSubmodel, for callers that swap a model by hand.
// Holds both models; either may be empty.
class CommandChangeModel : public CommandChangeSubmodel
{
public:
    CommandChangeModel(const QString& text, DataStore* model, const QString& keyPath,
                       std::shared_ptr<DataStore> oldModel, std::shared_ptr<DataStore> newModel);
};

} // namespace toolbox::qt::model
