/*
 * Registers the pointer types with Qt's meta-type system, then runs an optional extra step that
 * another library has handed in. The step waits in one function-local static, which the setter
 * overwrites and the registration reads, so it must be set before registration runs.
 */
#include "app/generation/UiTypes.h"

#include "app/generation/ProblemList.h"
#include "app/model/ExportOptions.h"
#include "app/model/GraphicsElement.h"
#include "app/runtime/ErrorReporting.h"
#include "app/runtime/Settings.h"
#include "pdf/ColorConverter.h"

#include <QMetaType>

namespace app::editor {

namespace {

std::function<void()>& classStep()
{
    static std::function<void()> step;
    return step;
}

} // namespace

void registerUserInterfaceTypes()
{
    // Registering a name again changes nothing, so a second call is harmless.
    qRegisterMetaType<Settings*>("Settings*");
    qRegisterMetaType<QtErrorHandling*>("QtErrorHandling*");
    qRegisterMetaType<ColorConverter*>("ColorConverter *");
    qRegisterMetaType<app::model::GraphicsElement*>("app::model::GraphicsElement*");
    // The namespace is spelled out because Qt looks the type up by this text, which C++ scoping
    // does not complete.
    qRegisterMetaType<ProblemList*>("app::editor::ProblemList*");
    qRegisterMetaType<app::model::ExportOptions*>("app::model::ExportOptions*");
    // An empty function means no step was installed; calling it would throw
    // std::bad_function_call.
    if (classStep())
        classStep()();
}

void setUserInterfaceClassRegistration(std::function<void()> step)
{
    classStep() = std::move(step);
}

} // namespace app::editor
