/*
 * Undoes and redoes a change of a submodels list's items by writing a whole stored list back
 * through set_items, inside runOnModel.
 */
#include "toolbox/qt/model/CommandChangeSubmodelsLists.h"

#include "toolbox/qt/model/SubmodelsList.h"

namespace toolbox::qt::model {

CommandChangeSubmodelsLists::CommandChangeSubmodelsLists(const QString& text, SubmodelsList* list,
                                                         const QList<QVariant>& oldItems,
                                                         const QList<QVariant>& newItems)
    : CommandModel(text, list, QString())
    , before(oldItems)
    , after(newItems)
{
}

void CommandChangeSubmodelsLists::apply()
{
    // The cast is unchecked; it holds because the constructor takes a SubmodelsList and passes
    // that same object as the command's target.
    runOnModel([this](DataStore& model) { static_cast<SubmodelsList&>(model).set_items(after); });
}

void CommandChangeSubmodelsLists::cancel()
{
    runOnModel([this](DataStore& model) { static_cast<SubmodelsList&>(model).set_items(before); });
}

} // namespace toolbox::qt::model
