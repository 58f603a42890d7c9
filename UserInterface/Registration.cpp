#include "UserInterface/Registration.h"

#include "UserInterface/ImageItemTx.h"
#include "UserInterface/MainMenu.h"
#include "UserInterface/MainWindow.h"
#include "UserInterface/QmlWidget.h"
#include "UserInterface/ToolbarPresenter.h"
#include "app/editor/Item.h"
#include "app/runtime/UpdateCheckerPresenter.h"

#include <QMetaType>
#include <QtQml>

#include <mutex>

void registerUserInterfaceClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        qRegisterMetaType<MainWindow*>("MainWindow*");
        qRegisterMetaType<MainMenu*>("MainMenu*");
        qRegisterMetaType<ToolbarPresenter*>("ToolbarPresenter*");
        qRegisterMetaType<UpdateCheckerPresenter*>("UpdateCheckerPresenter*");
        qmlRegisterType<qml::ImageItemTx>("SCUI", 1, 0, "ImageItem");
        qmlRegisterType<app::editor::Item>("SCUI", 1, 0, "StubcraftEditorItem");
        installControlModules(nullptr);
    });
}
