#pragma once

#include "toolbox/qt/model/CommandModel.h"

#include <memory>

namespace toolbox::qt::model {

// A change of a submodel attribute. Holds both models, so a model that left the tree stays
// alive while this command can bring it back. Either may be empty.
class CommandChangeSubmodel : public CommandModel
{
public:
    CommandChangeSubmodel(const QString& text, DataStore* model, const QString& keyPath,
                          const std::shared_ptr<DataStore>& oldModel,
                          const std::shared_ptr<DataStore>& newModel);

protected:
    void apply() override;
    void cancel() override;

private:
    std::shared_ptr<DataStore> before;
    std::shared_ptr<DataStore> after;
};

} // namespace toolbox::qt::model
