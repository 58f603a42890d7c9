/*
 * Checks the main window's menu bar: which items are on with and without a project, what the
 * recent files menu lists, and whether shortcuts emit the controller's signals. Actions are found
 * by their visible text in two ways. One emits aboutToShow first, as opening the menu would; the
 * other reads the item as it stands, which is the state a shortcut meets. Several tests depend on
 * the clipboard and the web site host, so they set these before they look at an item.
 */
#include "ProgramFixture.h"

#include "UserInterface/MainMenu.h"
#include "UserInterface/MainWindow.h"
#include "UserInterface/MenuManager.h"
#include "app/runtime/AppController.h"
#include "app/runtime/ElementClipboard.h"
#include "app/runtime/RecentFiles.h"
#include "app/runtime/Settings.h"
#include "support/TestSupport.h"
#include "support/UrlRecorder.h"

#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

using shelltest::WindowTest;

namespace {

class MainMenuTest : public WindowTest
{
protected:
    // Clipboard and settings are shared by the whole process, and what one test leaves there would
    // switch Paste or the web items in the next. The reset comes before the base class's TearDown,
    // while the window can still be reached.
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        window()->menu()->setEnabled(true);
        Settings::instance()->setWebsiteHost(QString());
        WindowTest::TearDown();
    }

    // Compares the whole title. A missing menu is recorded as a failure and gives null, so callers
    // test the pointer before using it.
    QMenu* topMenu(const QString& title) const
    {
        for (QAction* action : window()->menuBar()->actions()) {
            if (action->menu() && action->text() == title)
                return action->menu();
        }
        ADD_FAILURE() << "no menu " << title.toStdString();
        return nullptr;
    }

    // The item as its menu shows it when opened.
    QAction* shown(const QString& menu, const QString& item) const
    {
        QMenu* found = topMenu(menu);
        if (!found)
            return nullptr;
        // Stands for opening the menu: handlers of this signal can bring the items up to date
        // before they are read.
        emit found->aboutToShow();
        for (QAction* action : found->actions()) {
            if (action->text() == item)
                return action;
        }
        ADD_FAILURE() << "no item " << item.toStdString();
        return nullptr;
    }

    // The item as it stands, without its menu being opened.
    QAction* item(const QString& menu, const QString& text) const
    {
        if (QMenu* found = topMenu(menu)) {
            for (QAction* action : found->actions()) {
                if (action->text() == text)
                    return action;
            }
        }
        ADD_FAILURE() << "no item " << text.toStdString();
        return nullptr;
    }

    // Each call emits aboutToShow again, so a list fetched earlier may no longer match the menu.
    // Fetch it anew after a change.
    QList<QAction*> recentItems() const
    {
        QMenu* recent = window()->menu()->recentFilesMenu();
        emit recent->aboutToShow();
        return recent->actions();
    }
};

} // namespace

TEST_F(MainMenuTest, ItemsNeedingAProjectAreOffWithoutOne)
{
    // The expected state of each item without and with a project. Paste is off in both columns
    // because the clipboard is empty here; Undo and Redo depend on the undo stack and have their
    // own test.
    const struct
    {
        const char* menu;
        const char* item;
        bool withoutProject;
        bool withProject;
    } items[] = {
        {"File", "New Project...", true, true},
        {"File", "Open Project...", true, true},
        {"File", "Save Project...", false, true},
        {"File", "Save Project As...", false, true},
        {"File", "Close Project", false, true},
        {"File", "Import Data...", false, true},
        {"File", "Use Counter...", false, true},
        {"File", "Generate PDF...", false, true},
        {"File", "Settings...", true, true},
        {"File", "Quit Stubcraft", true, true},
        {"Edit", "Delete", false, true},
        {"Edit", "Cut", false, true},
        {"Edit", "Copy", false, true},
        {"Edit", "Paste", false, false},
        {"Edit", "Select All", true, true},
        {"View", "Zoom In", false, true},
        {"View", "Zoom Out", false, true},
        {"View", "Zoom to Fit", false, true},
        {"View", "Zoom to 100%", false, true},
        {"Help", "Tutorials", true, true},
        {"Help", "Visit Website", true, true},
        {"Help", "Check For Updates...", true, true},
        {"Help", "Open System Folder", true, true},
        {"Help", "About...", true, true},
    };
    // The table counts on both lines: an element left on the clipboard would turn Paste on, and
    // without a host Tutorials and Visit Website would be off.
    QGuiApplication::clipboard()->clear();
    Settings::instance()->setWebsiteHost(QStringLiteral("www.example.org"));
    // The round without a project has to come first, since the loop loads one and does not close
    // it.
    for (const bool project : {false, true}) {
        if (project) {
            ASSERT_TRUE(app().loadFile(pdf()));
        }
        for (const auto& c : items) {
            SCOPED_TRACE(std::string(c.menu) + "/" + c.item + (project ? " with a project" : ""));
            QAction* action = shown(c.menu, c.item);
            ASSERT_NE(action, nullptr);
            EXPECT_EQ(action->isEnabled(), project ? c.withProject : c.withoutProject);
        }
    }
    // Paste needs a copied element as well.
    copyElementToClipboard({{elementClassNameKey, QStringLiteral("app::model::TextElement")}});
    EXPECT_TRUE(shown("Edit", "Paste")->isEnabled());
    // The clipboard still holds the element, so it is the missing project alone that turns Paste
    // off.
    app().closeProject();
    EXPECT_FALSE(shown("Edit", "Paste")->isEnabled());
}

TEST_F(MainMenuTest, UndoAndRedoFollowTheStack)
{
    ASSERT_TRUE(app().loadFile(pdf()));
    // Kept for the whole test: the same action has to follow the stack without its menu being
    // opened again.
    QAction* undo = shown("Edit", "Undo");
    ASSERT_NE(undo, nullptr);
    EXPECT_FALSE(undo->isEnabled());
    edit();
    EXPECT_TRUE(undo->isEnabled());
    undo->trigger();
    // One edit and one undo lead back to the clean state the load left.
    EXPECT_TRUE(appUndoStack()->isClean());
    QAction* redo = nullptr;
    // Found by the start of its text, because a redo item can carry the name of the undone command
    // after the word.
    for (QAction* action : topMenu("Edit")->actions()) {
        if (action->text().startsWith("Redo"))
            redo = action;
    }
    ASSERT_NE(redo, nullptr);
    EXPECT_TRUE(redo->isEnabled());
}

TEST_F(MainMenuTest, RecentFilesListTheListNewestFirst)
{
    // An empty list is shown as a single disabled entry, not as an empty menu.
    const QList<QAction*> none = recentItems();
    ASSERT_EQ(none.size(), 1);
    EXPECT_EQ(none[0]->text(), QStringLiteral("No Recent Files"));
    EXPECT_FALSE(none[0]->isEnabled());

    const QString c = path("c.stubcraft");
    const QString b = path("one/card.stubcraft");
    const QString a = path("two/card.stubcraft");
    // Added oldest first: c, then b, then a, so the menu must show a, b, c.
    for (const QString& file : {c, b, a})
        addToMru(file, Settings::instance());
    const QList<QAction*> items = recentItems();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->toolTip(), a);
    EXPECT_EQ(items[1]->toolTip(), b);
    EXPECT_EQ(items[2]->toolTip(), c);
    EXPECT_EQ(items[2]->text(), QStringLiteral("c.stubcraft"));
    // Both files are called card.stubcraft and differ only by their folders, one and two, so the
    // bare file name would not do as text.
    EXPECT_NE(items[0]->text(), items[1]->text()) << "equal file names are told apart";
    for (QAction* item : items)
        EXPECT_TRUE(item->isEnabled());

    // The list is fetched again after this, so refreshed entries have to respect the disabled bar
    // as well.
    window()->menu()->setEnabled(false);
    for (QAction* item : recentItems())
        EXPECT_FALSE(item->isEnabled()) << "off with the bar";
}

TEST_F(MainMenuTest, OpenRecentAsksBeforeReplacingChanges)
{
    const QString project = savedProject();
    addToMru(project, Settings::instance());
    ASSERT_TRUE(app().loadFile(pdf()));
    const QString opened = app().projectFileName();
    // An unsaved change is needed here, otherwise there would be nothing to ask about.
    edit();
    // Button 1 is Cancel; button 2, used further down, lets the load go ahead.
    script().chooseButton(1);
    recentItems().first()->trigger();
    EXPECT_EQ(app().projectFileName(), opened) << "Cancel loads nothing";
    script().chooseButton(2);
    // The project was added before the PDF was loaded, so it is the last entry whatever the load
    // may have put ahead of it.
    recentItems().last()->trigger();
    EXPECT_EQ(app().projectFileName(), project);
}

TEST_F(MainMenuTest, EnabledChangesOnlyOnANewValue)
{
    MainMenu* menu = window()->menu();
    QSignalSpy changed(menu, &MainMenu::enabledChanged);
    // The bar is on from the start, so this call changes nothing. Of the four calls in this test
    // only the second and the fourth bring a new value, hence two signals in the end.
    menu->setEnabled(true);
    EXPECT_EQ(changed.count(), 0);
    menu->setEnabled(false);
    EXPECT_FALSE(menu->enabled());
    EXPECT_FALSE(window()->menuBar()->isEnabled());
    menu->setEnabled(false);
    EXPECT_EQ(changed.count(), 1);
    menu->setEnabled(true);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(MainMenuTest, ShortcutsEmitTheirSignalsUnlessTheBarIsOff)
{
    ASSERT_TRUE(app().loadFile(pdf()));
    using C = declarative::QMLController;
    const struct
    {
        const char* name;
        void (C::*signal)();
        QKeySequence keys;
    } cases[] = {
        {"Import Data", &C::menuFileImportData, QKeySequence("Ctrl+I")},
        {"Use Counter", &C::menuFileUseCounter, QKeySequence("Ctrl+1")},
        {"Generate PDF", &C::menuFileGeneratePDF, QKeySequence("Ctrl+G")},
        {"Zoom In", &C::menuViewZoomIn, QKeySequence("Ctrl++")},
        {"Zoom Out", &C::menuViewZoomOut, QKeySequence("Ctrl+-")},
        {"Zoom to Fit", &C::menuViewZoomFit, QKeySequence("Ctrl+9")},
        {"Zoom to 100%", &C::menuViewZoom100, QKeySequence("Ctrl+0")},
        {"Delete", &C::menuEditDelete, QKeySequence(QKeySequence::Delete)},
        {"Copy", &C::menuEditCopy, QKeySequence(QKeySequence::Copy)},
        {"Tutorials", &C::menuHelpTutorials, QKeySequence("F1")},
    };
    // With a web site set, Tutorials opens its page (kept here, not in a browser).
    Settings::instance()->setWebsiteHost(QStringLiteral("www.example.org"));
    UrlRecorder browser;
    // The handler applies to the whole process and passes each https address to the recorder's
    // slot instead of a browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    window()->activateWindow();
    // Shortcuts are matched for the active window, so the window is made active explicitly before
    // keys are sent.
    QApplication::setActiveWindow(window());
    for (const bool barOn : {true, false}) {
        window()->menu()->setEnabled(barOn);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (barOn ? "" : " with the bar off"));
            // A new spy for each case, so the count starts at zero and shows this key press alone.
            QSignalSpy spy(&app(), c.signal);
            // The editor page cancels the import's file dialog and answers the message about the
            // empty table.
            if (barOn && c.signal == &C::menuFileImportData)
                script().cancel();
            // Queued only with the bar on. With it off no message appears, and the answer would
            // stay pending and fail the wait below.
            if (barOn && c.signal == &C::menuFileGeneratePDF)
                script().chooseButton(0);
            QTest::keySequence(window(), c.keys);
            settle();
            EXPECT_EQ(spy.count(), barOn ? 1 : 0);
            EXPECT_TRUE(waitFor([this] { return script().pendingAnswers() == 0; }, "the scripted answers taken"));
            // The counter popup turns the bar off until it is closed.
            if (barOn && c.signal == &C::menuFileUseCounter) {
                QObject* counter = object(QStringLiteral("counterPopup"));
                ASSERT_NE(counter, nullptr);
                // Left open, the popup would keep the bar off and the next shortcuts would emit
                // nothing.
                QMetaObject::invokeMethod(counter, "close");
                EXPECT_TRUE(waitFor([this] { return window()->menu()->enabled(); }, "the menu back on"));
            }
        }
    }
}

// A disabled item ignores its shortcut: the items follow the clipboard and the project as they
// change, without their menu ever being opened.
TEST_F(MainMenuTest, ItemsFollowTheClipboardAndTheProjectWithoutOpeningTheirMenu)
{
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(app().loadFile(pdf()));
    // Read without opening the menu, and the same pointer is used through the copy and the
    // clearing, so each change must reach the item by itself.
    QAction* paste = item("Edit", "Paste");
    ASSERT_NE(paste, nullptr);
    EXPECT_FALSE(paste->isEnabled());
    copyElementToClipboard({{elementClassNameKey, QStringLiteral("app::model::TextElement")}});
    EXPECT_TRUE(paste->isEnabled()) << "a copy turns Paste on";
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(paste->isEnabled()) << "an emptied clipboard turns it off";
    // Copied once more, so that Paste goes off below because of the closed project and not because
    // of an empty clipboard.
    copyElementToClipboard({{elementClassNameKey, QStringLiteral("app::model::TextElement")}});

    app().closeProject();
    const char* const offWithoutProject[][2] = {
        {"File", "Save Project..."}, {"File", "Save Project As..."}, {"File", "Close Project"},
        {"File", "Generate PDF..."}, {"Edit", "Paste"}, {"Edit", "Copy"}, {"View", "Zoom In"},
    };
    for (const auto& entry : offWithoutProject) {
        SCOPED_TRACE(std::string(entry[0]) + "/" + entry[1] + " after Close Project");
        QAction* action = item(entry[0], entry[1]);
        ASSERT_NE(action, nullptr);
        EXPECT_FALSE(action->isEnabled());
    }
    ASSERT_TRUE(app().loadFile(pdf()));
    for (const auto& entry : offWithoutProject) {
        SCOPED_TRACE(std::string(entry[0]) + "/" + entry[1] + " after a load");
        // Paste comes back too, as the element is still on the clipboard and only the project was
        // missing.
        EXPECT_TRUE(item(entry[0], entry[1])->isEnabled());
    }
}

TEST_F(MainMenuTest, KeysFollowTheClipboardAndTheProject)
{
    using C = declarative::QMLController;
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(app().loadFile(pdf()));
    window()->activateWindow();
    QApplication::setActiveWindow(window());
    QSignalSpy pasted(&app(), &C::menuEditPaste);
    // Straight before the key press, with no menu opened in between: the item must already be on
    // when the shortcut arrives.
    copyElementToClipboard({{elementClassNameKey, QStringLiteral("app::model::TextElement")}});
    QTest::keySequence(window(), QKeySequence::Paste);
    EXPECT_EQ(pasted.count(), 1) << "Ctrl+V right after a copy";

    app().closeProject();
    // These two spies start after the project is closed, so they count only what the keys below
    // set off.
    QSignalSpy saved(&app(), &C::menuFileSaveProject);
    QSignalSpy closed(&app(), &C::menuFileCloseProject);
    QTest::keySequence(window(), QKeySequence::Save);
    QTest::keySequence(window(), QKeySequence::Close);
    QTest::keySequence(window(), QKeySequence::Paste);
    EXPECT_EQ(saved.count(), 0) << "Ctrl+S after Close Project";
    EXPECT_EQ(closed.count(), 0);
    // Still the one paste from before. The clipboard has its element, but without a project the
    // key does nothing.
    EXPECT_EQ(pasted.count(), 1);
}

// No page of the program offers the web site's host: without it the two web items are off.
TEST_F(MainMenuTest, WebPagesAreOffWithoutAHost)
{
    for (const char* host : {"", "  ", "www.example.org"}) {
        SCOPED_TRACE(std::string("host '") + host + "'");
        Settings::instance()->setWebsiteHost(QString::fromLatin1(host));
        // A host of blanks counts as none: two spaces trim to nothing, so both web items have to
        // be off for it.
        const bool on = QString::fromLatin1(host).trimmed() != QString();
        // Read as they stand first and through the opened menu last, because opening could refresh
        // the items and hide a missed update.
        EXPECT_EQ(item("Help", "Tutorials")->isEnabled(), on);
        EXPECT_EQ(item("Help", "Visit Website")->isEnabled(), on);
        EXPECT_EQ(shown("Help", "Tutorials")->isEnabled(), on);
    }
}

TEST_F(MainMenuTest, RecentFilesShowTheirPathAsToolTip)
{
    // Qt menus do not show tool tips by default, and the full path of a recent file is in its
    // entry's tool tip.
    EXPECT_TRUE(window()->menu()->recentFilesMenu()->toolTipsVisible());
}
