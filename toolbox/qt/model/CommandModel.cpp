/*
 * Replays one recorded change on a model found through a weak pointer: undo and redo call the
 * subclass's cancel and apply, which can go through runOnModel or runOnAttribute. These check that
 * model and document still exist, hold the silencer while the change runs, and turn a
 * std::exception into a reported skip.
 */
#include "toolbox/qt/model/CommandModel.h"

#include "toolbox/error/Error.h"
#include "toolbox/qt/model/AccessPoint.h"
#include "toolbox/qt/model/DataStore.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/Silencer.h"

namespace toolbox::qt::model {

namespace {

void reportSkipped(const QString& commandText, const std::string& reason)
{
    const std::string text = "Undo step '" + commandText.toStdString() + "' was skipped: " + reason;
    toolbox::error::reportErrorEvent(text, text, TOOLBOX_ERROR_LOCATION,
                                     toolbox::error::show | toolbox::error::warning);
}

} // namespace

CommandModel::CommandModel(const QString& text, DataStore* model, const QString& keyPath)
    : target(model ? model->asSmartPtr() : nullptr)
    , targetDocument(model ? model->document() : nullptr)
    , targetAddress(model)
    , path(keyPath)
{
    setText(text);
}

CommandModel::~CommandModel() = default;

void CommandModel::undo()
{
    cancel();
}

void CommandModel::redo()
{
    // The push runs redo once and is skipped, undo runs cancel, and the next redo finds the flag
    // false and runs apply.
    if (!skipFirstRedo)
        apply();
    skipFirstRedo = false;
}

bool CommandModel::sameModel(const CommandModel& other) const
{
    // An address can be reused after a model dies, so the owners are compared too; that works even
    // when both weak pointers have expired.
    return targetAddress == other.targetAddress && !target.owner_before(other.target)
        && !other.target.owner_before(target);
}

void CommandModel::runOnModel(const std::function<void(DataStore&)>& change)
{
    const std::shared_ptr<DataStore> model = target.lock();
    if (!model) {
        reportSkipped(text(), "its model no longer exists.");
        return;
    }
    if (!targetDocument) {
        reportSkipped(text(), "its document no longer exists.");
        return;
    }
    try {
        auto quiet = targetDocument->silencer();
        change(*model);
    } catch (const std::exception& e) {
        reportSkipped(text(), e.what());
    }
}

void CommandModel::runOnAttribute(const std::function<void(const access_point&)>& change)
{
    // The path is resolved inside runOnModel's try block, so a std::exception from the lookup is
    // reported like one from the change.
    runOnModel([&](DataStore& model) { change(access_point::keyPathValue(&model, path)); });
}

} // namespace toolbox::qt::model
