#include "Services.h"

#include "app/runtime/AppController.h"
#include "app/runtime/StartupHooks.h"

// Each library above the runtime adds its own lines here as it is built:
//  - document model: AppController::setDocumentFactory (SCDocument made with the undo stack),
//    AppController::setStrategyFactory (Strategy), AppController::setPdfLibraryHooks
//    (PdfServices::instance().initLibrary / shutdown) and startupHooks().registerMetaTypes
//    (registerMetaTypes);
//  - user interface: AppController::setMainWindowFactory (MainWindow),
//    AppController::setUnitsHandler (DataProvidersManager::setCurrentUnits),
//    startupHooks().setupAndShowMainWindow (setupUi and show), startupHooks().openSystemFile
//    (bringToFront, ensureSaved, loadFile) and startupHooks().releaseQmlResources.
void installServices()
{
}
