/*
 * Builds the File, Edit, View and Help menus and turns a click into a signal of the QML
 * controller; undo, redo, quit and the recent files act directly instead. Items can carry a check
 * that decides whether they are enabled, and updateMenu() reruns these checks when the clipboard,
 * the undo stack's clean state, the project file name or the website setting changes. The
 * recent-file list is rebuilt separately, each time its sub-menu opens, and a chosen entry is
 * loaded only after the controller's save question has been settled.
 */
#include "UserInterface/MainMenu.h"

#include "UserInterface/MenuManager.h"
#include "UserInterface/QMLController.h"
#include "UserInterface/MainWindow.h"
#include "app/runtime/AppController.h"
#include "app/runtime/ElementClipboard.h"
#include "app/runtime/RecentFiles.h"
#include "app/runtime/Settings.h"
#include "toolbox/qt/mru/PathsToConvenientNames.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenuBar>
#include <QUndoStack>

using toolbox::qt::ui::Menu;

namespace {

declarative::QMLController& controller()
{
    return declarative::QMLController::instance();
}

bool loaded()
{
    return controller().isProjectLoaded();
}

// The web pages need a host; no page of the program offers the setting, so an item that could
// only say so is off instead.
bool websiteSet()
{
    return !Settings::instance()->WebsiteHost().trimmed().isEmpty();
}

// An item that only emits a signal of the controller.
template <typename Signal>
std::function<void(bool)> emits(Signal signal)
{
    // The controller is looked up at the click, not when the item is built. The checked flag that
    // QAction::triggered passes is dropped, because the signals are emitted without arguments.
    return [signal](bool) { (controller().*signal)(); };
}

} // namespace

// The manager gets no parent, so the shared pointer alone owns it. Every check runs for the first
// time inside build(), so the connections made after it only have to catch later changes.
MainMenu::MainMenu(QMenuBar* bar)
    : m_menuManager(new toolbox::qt::ui::MenuManager(bar, nullptr))
{
    build();
    // A disabled item ignores its shortcut, so the checks cannot wait for their menu to open:
    // they follow the clipboard, the project and its saved state as those change.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &MainMenu::updateMenu);
    connect(appUndoStack().data(), &QUndoStack::cleanChanged, this, &MainMenu::updateMenu);
    connect(&controller(), &declarative::QMLController::projectFileNameChanged, this,
            &MainMenu::updateMenu);
    connect(Settings::instance(), &Settings::WebsiteHostChanged, this, &MainMenu::updateMenu);
}

MainMenu::~MainMenu() = default;

void MainMenu::build()
{
    using C = declarative::QMLController;
    // This is an empty function, not one that returns true: addItem() then stores no check and the
    // item keeps Qt's default state, enabled. It must not be called, since an empty std::function
    // throws std::bad_function_call.
    const std::function<bool()> always;
    const std::function<bool()> ifLoaded = loaded;

    Menu* file = m_menuManager->addMenu(QStringLiteral("File"));
    file->addItem(QStringLiteral("New Project..."), emits(&C::menuFileNewProject), always)
        ->setShortcut(QKeySequence::New);
    file->addItem(QStringLiteral("Open Project..."), emits(&C::menuFileOpenProject), always)
        ->setShortcut(QKeySequence::Open);
    file->addItem(QStringLiteral("Save Project..."), emits(&C::menuFileSaveProject), ifLoaded)
        ->setShortcut(QKeySequence::Save);
    file->addItem(QStringLiteral("Save Project As..."), emits(&C::menuFileSaveProjectAs), ifLoaded)
        ->setShortcut(QKeySequence::SaveAs);
    file->addItem(QStringLiteral("Close Project"), emits(&C::menuFileCloseProject), ifLoaded)
        ->setShortcut(QKeySequence::Close);
    file->addSeparator();
    m_recentFiles = file->addMenu(QStringLiteral("Open Recent"));
    // updateMenu() reruns the checks without emitting aboutToShow, so it leaves this list as it
    // is; only opening the sub-menu refills it.
    connect(m_recentFiles, &QMenu::aboutToShow, this, &MainMenu::fillRecentFiles);
    // The full path tells two files of one name apart.
    m_recentFiles->setToolTipsVisible(true);
    file->addSeparator();
    file->addItem(QStringLiteral("Import Data..."), emits(&C::menuFileImportData), ifLoaded)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+I")));
    file->addItem(QStringLiteral("Use Counter..."), emits(&C::menuFileUseCounter), ifLoaded)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+1")));
    file->addItem(QStringLiteral("Generate PDF..."), emits(&C::menuFileGeneratePDF), ifLoaded)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+G")));
    file->addSeparator();
    file->addItem(QStringLiteral("Settings..."), emits(&C::menuFileSettings), always);
    file->addSeparator();
    QAction* quit = file->addItem(
        QStringLiteral("Quit Stubcraft"),
        [](bool) {
            // The window's close handling asks about running work and unsaved changes.
            if (AppController::hasMainWindowFactory())
                appMainWindow()->close();
        },
        always);
    quit->setShortcut(QKeySequence::Quit);
    // On macOS the role moves the item into the application menu, even though it is added to File
    // here.
    quit->setMenuRole(QAction::QuitRole);

    Menu* edit = m_menuManager->addMenu(QStringLiteral("Edit"));
    QUndoStack* stack = appUndoStack().data();
    // The stack itself keeps the enabled state and the text of its undo and redo actions up to
    // date, so they bypass addItem() and need no check. The menu is their parent and deletes them.
    QAction* undo = stack->createUndoAction(edit, QStringLiteral("Undo"));
    undo->setShortcut(QKeySequence::Undo);
    edit->addAction(undo);
    QAction* redo = stack->createRedoAction(edit, QStringLiteral("Redo"));
    redo->setShortcut(QKeySequence::Redo);
    edit->addAction(redo);
    edit->addSeparator();
    edit->addItem(QStringLiteral("Delete"), emits(&C::menuEditDelete), ifLoaded)
        ->setShortcut(QKeySequence::Delete);
    edit->addSeparator();
    edit->addItem(QStringLiteral("Cut"), emits(&C::menuEditCut), ifLoaded)
        ->setShortcut(QKeySequence::Cut);
    edit->addItem(QStringLiteral("Copy"), emits(&C::menuEditCopy), ifLoaded)
        ->setShortcut(QKeySequence::Copy);
    // The clipboard is asked only with a project open.
    edit->addItem(QStringLiteral("Paste"), emits(&C::menuEditPaste),
                  [] { return loaded() && clipboardHasElement(); })
        ->setShortcut(QKeySequence::Paste);
    edit->addSeparator();
    edit->addItem(QStringLiteral("Select All"), {}, always)->setShortcut(QKeySequence::SelectAll);

    Menu* view = m_menuManager->addMenu(QStringLiteral("View"));
    QAction* zoomIn = view->addItem(QStringLiteral("Zoom In"), emits(&C::menuViewZoomIn), ifLoaded);
    // Ctrl++ is Ctrl+Shift+= on most keyboards; the platform's zoom key is taken as well.
    QList<QKeySequence> zoomInKeys{QKeySequence(QStringLiteral("Ctrl++"))};
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::ZoomIn)) {
        // Keeps a key from being listed twice. If the platform reports Ctrl++ and Ctrl+=, the
        // first is already in the list and only Ctrl+= is appended.
        if (!zoomInKeys.contains(key))
            zoomInKeys << key;
    }
    zoomIn->setShortcuts(zoomInKeys);
    view->addItem(QStringLiteral("Zoom Out"), emits(&C::menuViewZoomOut), ifLoaded)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+-")));
    view->addItem(QStringLiteral("Zoom to Fit"), emits(&C::menuViewZoomFit), ifLoaded)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+9")));
    view->addItem(QStringLiteral("Zoom to 100%"), emits(&C::menuViewZoom100), ifLoaded)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+0")));

    Menu* help = m_menuManager->addMenu(QStringLiteral("Help"));
    help->addItem(QStringLiteral("Tutorials"), emits(&C::menuHelpTutorials), websiteSet)
        ->setShortcut(QKeySequence(QStringLiteral("F1")));
    help->addItem(QStringLiteral("Visit Website"), emits(&C::menuHelpVisitWebsite), websiteSet);
    help->addItem(QStringLiteral("Check For Updates..."), emits(&C::menuHelpCheckForUpdates), always);
    help->addSeparator();
    help->addItem(QStringLiteral("Open System Folder"), emits(&C::menuHelpOpenSystemFolder), always);
    help->addSeparator();
    help->addItem(QStringLiteral("About..."), emits(&C::menuHelpAbout), always)
        ->setMenuRole(QAction::AboutRole);
}

bool MainMenu::enabled() const
{
    return m_menuManager->enabled();
}

void MainMenu::setEnabled(bool enabled)
{
    // The state is read back from the bar, as no copy is kept here. Comparing before the write is
    // what limits enabledChanged to real changes.
    if (enabled == m_menuManager->enabled())
        return;
    m_menuManager->setEnabled(enabled);
    emit enabledChanged();
}

void MainMenu::updateMenu()
{
    m_menuManager->updateMenu();
}

QMenuBar* MainMenu::menuBar() const
{
    return m_menuManager->menuBar();
}

void MainMenu::fillRecentFiles()
{
    // sender() is set only while a slot runs for a signal, so calling this directly from ordinary
    // code finds no menu and changes nothing.
    auto* menu = qobject_cast<QMenu*>(sender());
    if (!menu)
        return;
    // Through a QMenu pointer this runs QMenu::clear(), not Menu::clear(). That is enough here
    // because the entries are added without enabled checks. The old actions belong to the menu and
    // are deleted with this call.
    menu->clear();
    // New actions start out enabled, so the bar's state is read once and copied to each entry
    // below.
    const bool barEnabled = m_menuManager->enabled();
    const QStringList paths = mruPaths(Settings::instance());
    if (paths.isEmpty()) {
        menu->addAction(QStringLiteral("No Recent Files"))->setEnabled(false);
        return;
    }
    const toolbox::qt::mru::PathsToConvenientNames names(paths);
    // Names and paths are both taken from the same object, so that index i refers to the same file
    // in the two lists.
    for (int i = 0; i < names.paths().size(); ++i) {
        auto* action = new QAction(names.names().at(i), menu);
        action->setToolTip(names.paths().at(i));
        // openRecentFile() reads the path back under this same key, so loading does not depend on
        // the text shown in the menu.
        action->setProperty("file", names.paths().at(i));
        action->setEnabled(barEnabled);
        menu->addAction(action);
        connect(action, &QAction::triggered, this, &MainMenu::openRecentFile);
    }
}

void MainMenu::openRecentFile()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    // The path is copied before ensureSaved() runs, so the action is not needed any more once the
    // question has been answered. If the answer is false, nothing is loaded and the open project
    // stays.
    const QString path = action->property("file").toString();
    if (controller().ensureSaved())
        controller().loadFile(path);
}
