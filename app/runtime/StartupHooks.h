#pragma once

#include <QString>

#include <functional>

class MainWindow;

// The start-up and shut-down steps that belong to libraries above the runtime (the document
// model, the main window and the QML controller). The executable installs them before it makes
// the application; a step left empty is skipped (and logged where the run depends on it).
struct sStartupHooks
{
    // The registration of the program's types with Qt and QML (registerMetaTypes); run by the
    // global initialiser after the runtime's own types.
    std::function<void()> registerMetaTypes;
    // MainWindow::setupUi and show, in the graphical mode before the event loop.
    std::function<void(MainWindow*)> setupAndShowMainWindow;
    // A file handed over by the desktop: bring `window` to the front, then, for a non-empty path,
    // ensureSaved and loadFile of the QML controller.
    std::function<void(MainWindow* window, const QString& path)> openSystemFile;
    // declarative::QMLController::releaseResources, at shut-down in the graphical mode.
    std::function<void()> releaseQmlResources;
};

sStartupHooks& startupHooks();
