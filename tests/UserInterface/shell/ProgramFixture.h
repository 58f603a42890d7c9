#pragma once

#include "UserInterface/QMLController.h"
#include "UserInterface/UiScript.h"
#include "support/TestSupport.h"
#include "toolbox/error/Error.h"

#include <QByteArray>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class MainWindow;
class QMimeData;
class QQmlError;

namespace shelltest {

// The object named `objectName` at or below `from`: popups are objects, not items, and delegates
// of views are items of the scene without being QObject children of it. Null when none is.
QObject* findInScene(QQuickItem* from, const QString& objectName);

// The program's services as the executable installs them, once per test program, with a
// private home folder (the Desktop) and a private settings store.
void startProgram();
// A home folder of its own: its Desktop folder, made.
QString homeFolder();
QString desktopFolder();

// A PDF of `pages` pages of 200 x 100 points.
QByteArray makePdf(int pages);

// The program's own generation run, held at its first progress until the run is cancelled (a
// minute at most): a test that cancels or looks at a run midway always meets it there.
declarative::QMLController::GenerationRun runHeldUntilCancelled();

// The same events over and over: the captured events with `flags`.
std::vector<toolbox::error::event> eventsWithFlags(const std::vector<toolbox::error::event>& events,
                                                   int flags);

// The process-wide controller with no project open, an empty recent-file list, a clean undo
// stack and a script that answers the dialogs and message boxes (an unanswered one fails).
class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    declarative::QMLController& app() { return declarative::QMLController::instance(); }
    UiScript& script() { return *m_script; }

    // A file in the test's own folder.
    QString write(const QString& name, const QByteArray& bytes);
    QString pdf(const QString& name = QStringLiteral("Card.pdf"), int pages = 2);
    QString path(const QString& name) const;
    // A saved project of a two-page PDF; the controller is left with no project.
    QString savedProject(const QString& name = QStringLiteral("Passes.stubcraft"));
    // One undoable change of the open project.
    void edit();
    // The open document's root as its model map.
    QVariantMap projectMap() const;
    QStringList recentFiles() const;
    // A few turns of the event loop, for the work an action has posted; anything that takes
    // longer is waited for by its condition.
    void settle();

    QTemporaryDir folder;

private:
    std::unique_ptr<UiScript> m_script;
};

// The program's main window, set up and shown, around each test.
class WindowTest : public ProgramTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    MainWindow* window() const;
    QQuickItem* root() const;
    // The object with that name anywhere in the window (popups show in its overlay, outside the
    // scene's root), waited for: null and a failure naming it when it does not come.
    QObject* object(const QString& objectName) const;
    QQuickItem* item(const QString& objectName) const;
    // The object now, or null, and whether it is there now: without waiting (for conditions of
    // a wait).
    QObject* findNow(const QString& objectName) const;
    bool present(const QString& objectName) const { return findNow(objectName) != nullptr; }
    // Waits until it is there, or until it has gone; a failure names it.
    ::testing::AssertionResult has(const QString& objectName, int timeoutMs = testsupport::waitMs) const;
    ::testing::AssertionResult gone(const QString& objectName, int timeoutMs = testsupport::waitMs) const;
    // Waits for `done`; a failure names `what`.
    ::testing::AssertionResult waitFor(const std::function<bool()>& done, const std::string& what,
                                       int timeoutMs = testsupport::waitMs) const;
    // No popup is shown or waiting in the scene's queue.
    virtual bool popupsIdle();
    ::testing::AssertionResult waitForPopupsIdle(int timeoutMs = testsupport::waitMs);
    void click(QQuickItem* item);
    // Drags `data` over the scene to `at` and drops it, as the platform sends the events; true
    // when both the move and the drop were taken.
    bool dragAndDrop(const QMimeData& data, const QPoint& at);
    // Evaluates JavaScript in the scene root's scope.
    QVariant evaluate(const QString& script);
    // Saves the scene as <name>.png under $STUBCRAFT_SCREENSHOTS (default: the build tree).
    void screenshot(const QString& name);
    // QML warnings seen so far; those left at the end fail the test.
    QStringList takeWarnings();

private:
    QStringList m_warnings;
    QMetaObject::Connection m_warningConnection;
};

} // namespace shelltest

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
