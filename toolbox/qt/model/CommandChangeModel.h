#pragma once

#include "toolbox/qt/model/CommandModel.h"

#include <memory>

namespace toolbox::qt::model {

// The same behaviour as CommandChangeSubmodel, for callers that swap a model by hand.
// Holds both models; either may be empty.
class CommandChangeModel : public CommandModel
{
public:
    CommandChangeModel(const QString& text, DataStore* model, const QString& keyPath,
                          std::shared_ptr<DataStore> oldModel,
                          std::shared_ptr<DataStore> newModel);

protected:
    void apply() override;
    void cancel() override;

private:
    std::shared_ptr<DataStore> before;
    std::shared_ptr<DataStore> after;
};

} // namespace toolbox::qt::model
