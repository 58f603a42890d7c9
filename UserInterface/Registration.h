#pragma once

// The user-interface step of app::model::registerMetaTypes: the pointer types the QML scene reads
// as properties ("Settings*", "QtErrorHandling*", "ColorConverter *", "app::model::GraphicsElement*",
// "app::editor::ProblemList*", "app::model::ExportOptions*"), then registerUserInterfaceClasses.
// Idempotent. The executable installs it with app::model::setUserInterfaceTypeRegistration, so it
// runs at start-up before any engine.
void registerUserInterfaceTypes();

// The user-interface library's own registrations with Qt and QML: the pointer types of the
// objects QML reads as properties ("MainWindow*", "MainMenu*", "ToolbarPresenter*",
// "UpdateCheckerPresenter*") and the module "SCUI" 1.0 with "ImageItem" and
// "StubcraftEditorItem". Idempotent.
void registerUserInterfaceClasses();
