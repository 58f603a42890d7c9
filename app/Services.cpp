#include "Services.h"

#include "UserInterface/DataProvidersManager.h"
#include "UserInterface/Registration.h"
#include "app/generation/DocumentServices.h"
#include "app/generation/UiTypes.h"
#include "app/runtime/AppController.h"
#include "app/runtime/StartupHooks.h"

// Each library above the runtime adds its own lines here as it is built:
//  - document model: installDocumentServices (document, strategy, PDF library, type registration);
//  - user interface: its class registration, AppController::setUnitsHandler
//    (DataProvidersManager::setCurrentUnits); still to come: AppController::setMainWindowFactory
//    (MainWindow), startupHooks().setupAndShowMainWindow (setupUi and show),
//    startupHooks().openSystemFile (bringToFront, ensureSaved, loadFile) and
//    startupHooks().releaseQmlResources.
void installServices()
{
    installDocumentServices();
    app::editor::setUserInterfaceClassRegistration(registerUserInterfaceClasses);
    AppController::setUnitsHandler([](toolbox::physical::units::length units) {
        toolbox::qt::ui::DataProvidersManager::instance()->setCurrentUnits(units);
    });
}
