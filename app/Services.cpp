#include "Services.h"

#include "app/generation/DocumentServices.h"
#include "app/runtime/AppController.h"
#include "app/runtime/StartupHooks.h"

// Each library above the runtime adds its own lines here as it is built:
//  - document model: installDocumentServices (document, strategy, PDF library, type registration);
//  - user interface: AppController::setMainWindowFactory (MainWindow),
//    AppController::setUnitsHandler (DataProvidersManager::setCurrentUnits),
//    startupHooks().setupAndShowMainWindow (setupUi and show), startupHooks().openSystemFile
//    (bringToFront, ensureSaved, loadFile) and startupHooks().releaseQmlResources.
void installServices()
{
    installDocumentServices();
}
