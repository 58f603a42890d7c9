/*
 * Connects the runtime to the window and the QML controller by storing callbacks, so the runtime
 * can reach them without naming them. Installing creates no window; the factory and the hooks do
 * their work when they are called.
 */
#include "Services.h"

#include "UserInterface/DataProvidersManager.h"
#include "UserInterface/MainWindow.h"
#include "UserInterface/QMLController.h"
#include "UserInterface/Registration.h"
#include "app/generation/DocumentServices.h"
#include "app/model/MetaTypes.h"
#include "app/runtime/AppController.h"
#include "app/runtime/StartupHooks.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

void installServices()
{
    installDocumentServices();
    app::model::setUserInterfaceTypeRegistration(registerUserInterfaceTypes);
    AppController::setUnitsHandler([](toolbox::physical::units::length units) {
        toolbox::qt::ui::DataProvidersManager::instance()->setCurrentUnits(units);
    });
    AppController::setMainWindowFactory([] { return std::make_shared<MainWindow>(); });
    sStartupHooks& hooks = startupHooks();
    hooks.setupAndShowMainWindow = setupAndShowMainWindow;
    hooks.openSystemFile = [](MainWindow* window, const QString& path) {
        if (window)
            window->bringToFront();
        auto& controller = declarative::QMLController::instance();
        // An empty path only raises the window. The path is tested first, so ensureSaved is not
        // called when there is nothing to load, and a false result from it keeps the current
        // project.
        if (!path.isEmpty() && controller.ensureSaved())
            controller.loadFile(path);
    };
    hooks.releaseQmlResources = [] { declarative::QMLController::instance().releaseResources(); };
}

void setupAndShowMainWindow(MainWindow* window)
{
    const QString platform = QGuiApplication::platformName();
    // Without a GPU the default scene graph cannot start and Qt aborts.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")
        && (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")))
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    // The backend is chosen above, before the content is built, because Qt Quick takes that choice
    // only before its scene graph is in use.
    window->setupUi();
    window->show();
}
