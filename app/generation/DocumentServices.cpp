/*
 * Hands the runtime its callbacks for type registration, documents, rendering strategies and the
 * PDF library.
 */
#include "app/generation/DocumentServices.h"

#include "app/generation/PdfServices.h"
#include "app/generation/Strategy.h"
#include "app/model/MetaTypes.h"
#include "app/model/SCDocument.h"
#include "app/runtime/AppController.h"
#include "app/runtime/StartupHooks.h"
#include "app/runtime/SystemInfo.h"

void installDocumentServices()
{
    // The lambdas capture nothing, so they stay valid however long the runtime keeps them.
    startupHooks().registerMetaTypes = [] { app::model::registerMetaTypes(); };
    AppController::setDocumentFactory([](QSharedPointer<QUndoStack> undoStack) {
        return std::make_shared<app::model::SCDocument>(std::move(undoStack));
    });
    // The system information is read when a strategy is made, not at installation.
    AppController::setStrategyFactory([] { return std::make_shared<Strategy>(*appSystemInfo()); });
    AppController::setPdfLibraryHooks([] { PdfServices::instance().initLibrary(); },
                                      [] { PdfServices::instance().shutdown(); });
}
