#pragma once

// The user-interface library's registrations with Qt and QML: the pointer types of the objects
// QML reads as properties ("ToolbarPresenter*", "UpdateCheckerPresenter*") and the module
// "SCUI" 1.0 with "ImageItem" and "StubcraftEditorItem". Idempotent. The executable installs it
// with app::editor::setUserInterfaceClassRegistration, so it runs at start-up before any engine.
void registerUserInterfaceClasses();
