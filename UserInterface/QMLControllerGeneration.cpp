// The controller's preflight, element colours and generation: forwards to GenerationCommands.

#include "UserInterface/QMLController.h"

#include "UserInterface/GenerationCommands.h"
#include "UserInterface/GuardedCall.h"
#include "app/generation/ProblemList.h"
#include "toolbox/qt/ui/LongOperation.h"

namespace declarative {

// The run is moved on to GenerationCommands without any instance, so it is not tied to this
// controller object.
void QMLController::setGenerationRun(GenerationRun run)
{
    GenerationCommands::setRun(std::move(run));
}

// The lambda captures nothing: the preflight takes no input from the controller.
app::editor::ProblemList* QMLController::preflight()
{
    return guardedCall<app::editor::ProblemList*>(Q_FUNC_INFO, nullptr, [] { return GenerationCommands::preflight(); });
}

QVariantMap QMLController::checkIfSpotColorIsUnique(app::model::GraphicsElement* element,
                                                     const QVariantMap& color)
{
    return guardedCall<QVariantMap>(Q_FUNC_INFO, {},
                                    [&] { return GenerationCommands::checkIfSpotColorIsUnique(element, color); });
}

// Takes the colour as a QVariantMap and before `background`; applyElementColor takes a
// pdf::ColorPtr and has the two the other way round. Keep the orders apart when changing either
// call.
void QMLController::setElementColor(app::model::GraphicsElement* element, const QVariantMap& color,
                                    bool background)
{
    guardedVoid(Q_FUNC_INFO, [&] { GenerationCommands::setElementColor(element, color, background); });
}

void QMLController::applyElementColor(app::model::GraphicsElement* element, bool background,
                                      const pdf::ColorPtr& color)
{
    guardedVoid(Q_FUNC_INFO, [&] { GenerationCommands::applyElementColor(element, background, color); });
}

// projectFileName() is read inside the lambda, so a failure while reading it falls under the same
// guard as the path making.
QString QMLController::makeOutputPathOrName()
{
    return guardedCall<QString>(Q_FUNC_INFO, {},
                                [this] { return GenerationCommands::makeOutputPathOrName(projectFileName()); });
}

// Callers must be ready for a null operation, since nullptr is the fallback handed to guardedCall.
toolbox::qt::ui::LongOperation* QMLController::generate(const QString& pathOrName)
{
    return guardedCall<toolbox::qt::ui::LongOperation*>(Q_FUNC_INFO, nullptr,
                                                        [&] { return GenerationCommands::generate(pathOrName); });
}

} // namespace declarative
