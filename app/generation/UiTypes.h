#pragma once

#include <functional>

namespace app::editor {

// The user-interface step of app::model::registerMetaTypes: the pointer types the QML scene reads
// as properties ("Settings*", "QtErrorHandling*", "ColorConverter *", "app::model::GraphicsElement*",
// "app::editor::ProblemList*", "app::model::ExportOptions*"), then the step of the user-interface
// library (setUserInterfaceClassRegistration). Idempotent; installDocumentServices installs it.
void registerUserInterfaceTypes();

// The user-interface library's own registrations, run last by registerUserInterfaceTypes: its
// pointer types ("MainWindow*", "MainMenu*", "ToolbarPresenter*", "UpdateCheckerPresenter*") and
// the QML module "SCUI" 1.0 with "ImageItem" and "StubcraftEditorItem". Install before start-up.
void setUserInterfaceClassRegistration(std::function<void()> step);

} // namespace app::editor
