/*
 * Switches an attribute between a stored old and new value: apply writes the new one, cancel the
 * old one, and merging lets a run of edits undo in one step.
 */
#include "toolbox/qt/model/CommandChangeAttribute.h"

#include "toolbox/qt/model/AccessPoint.h"

namespace toolbox::qt::model {

CommandChangeAttribute::CommandChangeAttribute(const QString& text, DataStore* model,
                                               const QString& keyPath, const QVariant& oldValue,
                                               const QVariant& newValue)
    : CommandModel(text, model, keyPath)
    , before(oldValue)
    , after(newValue)
{
}

bool CommandChangeAttribute::mergeWith(const QUndoCommand* other)
{
    const auto* command = dynamic_cast<const CommandChangeAttribute*>(other);
    if (!command || !canMerge() || !command->canMerge())
        return false;
    if (!sameModel(*command) || keyPath() != command->keyPath())
        return false;
    // Only the new value is taken over: 1 to 2 merged with 2 to 5 becomes 1 to 5, and cancel still
    // returns to 1.
    after = command->after;
    return true;
}

void CommandChangeAttribute::apply()
{
    runOnAttribute([this](const access_point& point) { point.setValue(after); });
}

void CommandChangeAttribute::cancel()
{
    runOnAttribute([this](const access_point& point) { point.setValue(before); });
}

} // namespace toolbox::qt::model
