/*
 * Makes the program's C++ types known to Qt's meta-type system and to QML, under the module "SCUI"
 * 1.0. registerUserInterfaceTypes adds a few pointer types and then calls
 * registerUserInterfaceClasses, which does its work once however often it is reached. Either must
 * run before QML that imports "SCUI" is loaded.
 */
#include "UserInterface/Registration.h"

#include "UserInterface/ImageItemTx.h"
#include "UserInterface/MainMenu.h"
#include "UserInterface/MainWindow.h"
#include "UserInterface/QmlWidget.h"
#include "UserInterface/ToolbarPresenter.h"
#include "app/data/Importer.h"
#include "app/data/ImporterCSV.h"
#include "app/data/ImporterExcel.h"
#include "app/editor/Item.h"
#include "app/generation/ProblemList.h"
#include "app/model/ExportOptions.h"
#include "app/model/GraphicsElement.h"
#include "app/runtime/ErrorReporting.h"
#include "app/runtime/Settings.h"
#include "app/runtime/UpdateCheckerPresenter.h"
#include "pdf/ColorConverter.h"

#include <QMetaType>
#include <QtQml>

#include <mutex>

void registerUserInterfaceTypes()
{
    // Registering a name again changes nothing, so a second call is harmless.
    qRegisterMetaType<Settings*>("Settings*");
    qRegisterMetaType<QtErrorHandling*>("QtErrorHandling*");
    // Qt normalises the name, so the space before the star makes no difference.
    qRegisterMetaType<ColorConverter*>("ColorConverter *");
    qRegisterMetaType<app::model::GraphicsElement*>("app::model::GraphicsElement*");
    qRegisterMetaType<app::editor::ProblemList*>("app::editor::ProblemList*");
    qRegisterMetaType<app::model::ExportOptions*>("app::model::ExportOptions*");
    registerUserInterfaceClasses();
}

void registerUserInterfaceClasses()
{
    static std::once_flag once;
    // The QML registrations below are not meant to be repeated, hence the flag; a concurrent
    // caller waits until the first has finished.
    std::call_once(once, [] {
        qRegisterMetaType<MainWindow*>("MainWindow*");
        qRegisterMetaType<MainMenu*>("MainMenu*");
        qRegisterMetaType<ToolbarPresenter*>("ToolbarPresenter*");
        qRegisterMetaType<UpdateCheckerPresenter*>("UpdateCheckerPresenter*");
        // QML can create this type, and does so under the name "ImageItem", not the C++ class
        // name.
        qmlRegisterType<qml::ImageItemTx>("SCUI", 1, 0, "ImageItem");
        qmlRegisterType<app::editor::Item>("SCUI", 1, 0, "StubcraftEditorItem");
        // The importers reach QML only through app.importers() and app.createDataImporter().
        qRegisterMetaType<app::data::Importer*>("app::data::Importer*");
        qRegisterMetaType<app::data::ImporterCSV*>("app::data::ImporterCSV*");
        qRegisterMetaType<app::data::ImporterExcel*>("app::data::ImporterExcel*");
        const QString madeByApp = QStringLiteral("Importers are made by app.importers()");
        // Uncreatable types can still be named in QML; trying to create one reports the
        // `madeByApp` text.
        qmlRegisterUncreatableType<app::data::Importer>("SCUI", 1, 0, "Importer", madeByApp);
        qmlRegisterUncreatableType<app::data::ImporterCSV>("SCUI", 1, 0, "ImporterCSV", madeByApp);
        qmlRegisterUncreatableType<app::data::ImporterExcel>("SCUI", 1, 0, "ImporterExcel", madeByApp);
        // With no engine this only does the shared registration; each engine still needs its own
        // call to get the import path. That function has its own once flag, so calling it from
        // inside this one does not deadlock.
        installControlModules(nullptr);
    });
}
