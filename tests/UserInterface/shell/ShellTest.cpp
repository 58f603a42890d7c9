/*
 * Drives the main window and its QML scene with script calls, clicks and drag events, then checks
 * popups, the menu, the file dialogs and the loaded project. Answers to dialogs are queued in
 * script() before the action that asks for them, and the recorded requests show whether anything
 * was asked. Much of the scene reacts only when the event loop runs, so tests wait for a condition
 * or settle before they judge the result, above all before claiming that nothing happened. Popups
 * share one queue, which has to be idle before the window is torn down or a drop can be accepted.
 */
#include "ProgramFixture.h"

#include "UserInterface/MainMenu.h"
#include "UserInterface/MainWindow.h"
#include "UserInterface/QmlWidget.h"
#include "app/runtime/AppController.h"
#include "app/runtime/RecentFiles.h"
#include "app/runtime/Settings.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QMimeData>
#include <QQmlContext>
#include <QSignalSpy>
#include <QThread>
#include <QTest>
#include <QUndoStack>

using shelltest::WindowTest;
using toolbox::error::ScopedEventCapture;

namespace {

class ShellTest : public WindowTest
{
protected:
    void TearDown() override
    {
        // Popups a test left open go without touching the next test.
        for (const char* name : {"popupA", "popupB"}) {
            // A popup that the test has already closed, or never opened, is simply not found.
            if (QObject* left = root()->findChild<QObject*>(name))
                QMetaObject::invokeMethod(left, "close");
        }
        // The queue needs the live scene to finish closing, so this wait comes before the base
        // class teardown.
        EXPECT_TRUE(waitForPopupsIdle());
        WindowTest::TearDown();
    }

    // A popup file of the test's own, shown through the queue as an absolute URL.
    QString popupFile(const QString& name)
    {
        // The name ends up in both places: "A" gives the file A.qml and the object name "popupA",
        // which the tests and TearDown() search for.
        return QUrl::fromLocalFile(write(name + ".qml",
                                         "import QtQuick 2.9\nimport QtQuick.Controls 2.2\n"
                                         "Popup { objectName: \"popup" + name.toUtf8() + "\"; width: 200; height: 100 }"))
            .toString();
    }

    // The URL is pasted into a quoted script string, so it must not contain a double quote.
    void show(const QString& url) { evaluate(QStringLiteral("popups().show(\"%1\", {})").arg(url)); }
    void closePopup(const QString& objectName) { QMetaObject::invokeMethod(object(objectName), "close"); }
    bool menuOn() const { return window()->menu()->enabled(); }

    // Drags `urls` over the scene and drops them; true when the drop was taken.
    bool drop(const QList<QUrl>& urls)
    {
        QMimeData data;
        data.setUrls(urls);
        const QWidget* target = window()->qmlWidget();
        return dragAndDrop(data, QPoint(target->width() / 2, target->height() / 2));
    }
};

} // namespace

TEST_F(ShellTest, PopupsShowOneAtATimeWithTheMenuOff)
{
    const QString a = popupFile("A");
    const QString b = popupFile("B");
    EXPECT_TRUE(menuOn());
    show(a);
    // This file is never written. It sits between two good entries to show that a popup that
    // cannot load does not block the queue.
    show(QUrl::fromLocalFile(path("Missing.qml")).toString());
    show(b);
    EXPECT_TRUE(has("popupA"));
    EXPECT_FALSE(present("popupB")) << "B waits";
    EXPECT_FALSE(menuOn());
    EXPECT_TRUE(evaluate("popupBusy").toBool());
    EXPECT_TRUE(item("popupHost")->isVisible());
    screenshot("shell-popup");

    closePopup("popupA");
    // The missing file is skipped and B follows once A has gone.
    ASSERT_TRUE(has("popupB"));
    EXPECT_TRUE(gone("popupA"));
    // The menu stays off across the change from one popup to the next, not just while the first is
    // shown.
    EXPECT_FALSE(menuOn());
    closePopup("popupB");
    // The menu comes back some time after the close call, so the host and the busy flag are
    // checked only after this wait.
    ASSERT_TRUE(waitFor([this] { return menuOn(); }, "the menu back on"));
    EXPECT_TRUE(gone("popupB"));
    EXPECT_FALSE(item("popupHost")->isVisible());
    EXPECT_FALSE(evaluate("popupBusy").toBool());
}

TEST_F(ShellTest, DelayCallsMadeWhileTheTimerRunsFireTogether)
{
    // The scene's one delay timer, made by a first call, and its firings from then on.
    evaluate("delay(1, function() {})");
    QObject* timer = nullptr;
    for (QObject* child : item("popupHost")->children()) {
        // The timer is known here only as a QObject, so it is recognised by a class name that
        // contains "Timer".
        if (QByteArray(child->metaObject()->className()).contains("Timer"))
            timer = child;
    }
    ASSERT_NE(timer, nullptr);
    // Attached before the wait below, so the warm-up call counts as firing 1 and the pair under
    // test is expected to share firing 2.
    QSignalSpy firings(timer, SIGNAL(triggered()));
    ASSERT_TRUE(waitFor([&] { return firings.count() == 1; }, "the first call's firing"));

    // Each script callback changes the name of one of these objects, and the change signal lets
    // C++ note the time and the firing count. The value -1 means not called yet.
    QObject first;
    QObject second;
    QElapsedTimer clock;
    qint64 firstAt = -1;
    qint64 secondAt = -1;
    int firstFiring = -1;
    int secondFiring = -1;
    QObject::connect(&first, &QObject::objectNameChanged, [&] {
        firstAt = clock.elapsed();
        firstFiring = firings.count();
    });
    QObject::connect(&second, &QObject::objectNameChanged, [&] {
        secondAt = clock.elapsed();
        secondFiring = firings.count();
    });
    window()->qmlWidget()->rootContext()->setContextProperty("firstProbe", &first);
    window()->qmlWidget()->rootContext()->setContextProperty("secondProbe", &second);
    clock.start();
    evaluate("delay(150, function() { firstProbe.objectName = 'fired' })");
    // The event loop is held meanwhile, so the timer cannot fire before the second call however
    // long the sleep lasts.
    QThread::msleep(100);
    evaluate("delay(150, function() { secondProbe.objectName = 'fired' })");
    ASSERT_TRUE(waitFor([&] { return firstAt >= 0 && secondAt >= 0; }, "both calls fired"));
    // The first call is made near 0 ms and the second after at least 100 ms, so a restarted timer
    // is due at about 250 ms. The limit of 240 leaves 10 ms for timer inaccuracy, yet is well
    // above the 150 ms expected without a restart.
    EXPECT_GE(firstAt, 240) << "the second call restarted the timer";
    EXPECT_EQ(firstFiring, 2) << "one firing runs both";
    EXPECT_EQ(secondFiring, firstFiring) << "one firing runs both";
    // The scene's context outlives this function, so it must not keep names that point to local
    // objects.
    window()->qmlWidget()->rootContext()->setContextProperty("firstProbe", nullptr);
    window()->qmlWidget()->rootContext()->setContextProperty("secondProbe", nullptr);
}

TEST_F(ShellTest, DroppedFilesOpenOnlyOneProjectOrPdfAndNotUnderAPopup)
{
    // The upper-case suffix also checks that letter case does not matter for a drop.
    const QString artwork = pdf(QStringLiteral("A.PDF"));
    const QUrl url = QUrl::fromLocalFile(artwork);
    const QUrl text = QUrl::fromLocalFile(write("notes.txt", "x"));

    // Each of the two would be accepted alone, so it is the number of files that gets the drop
    // refused.
    EXPECT_FALSE(drop({url, url})) << "two files";
    EXPECT_FALSE(drop({text}));
    EXPECT_FALSE(app().isProjectLoaded());

    show(popupFile("A"));
    EXPECT_FALSE(drop({url})) << "a popup is shown";
    // Opening happens after the drop returns, so the event loop has to run before the absence of a
    // project proves anything.
    settle();
    EXPECT_FALSE(app().isProjectLoaded());
    closePopup("popupA");
    // A drop made while the popup is still leaving could be refused like the one above.
    ASSERT_TRUE(waitForPopupsIdle());

    EXPECT_TRUE(drop({url}));
    EXPECT_TRUE(waitFor([this] { return app().isProjectLoaded(); }, "the dropped PDF open"));
    EXPECT_EQ(app().projectFileName(), artwork);

    // Over a changed project the question comes first.
    edit();
    const QString project = savedProject();
    // Saving left a project without changes, so the artwork is loaded again and edited to give the
    // question a reason to appear.
    ASSERT_TRUE(app().loadFile(artwork));
    edit();
    // In this question button 1 cancels and button 2 lets the dropped project open. The answer is
    // queued first because the question comes up as a result of the drop.
    script().chooseButton(1);
    EXPECT_TRUE(drop({QUrl::fromLocalFile(project)}));
    // The count reaches zero once the question has used up the queued answer, which proves that it
    // was asked.
    EXPECT_TRUE(waitFor([this] { return script().pendingAnswers() == 0; }, "the question asked"));
    settle();
    EXPECT_EQ(app().projectFileName(), artwork) << "cancelled";
    script().chooseButton(2);
    EXPECT_TRUE(drop({QUrl::fromLocalFile(project)}));
    EXPECT_TRUE(waitFor([&] { return app().projectFileName() == project; }, "the dropped project open"));
}

TEST_F(ShellTest, SaveAsksForANameUnlessTheProjectHasItsOwnFile)
{
    // From a PDF: the dialog, then saved under the answer.
    ASSERT_TRUE(app().loadFile(pdf()));
    script().choosePath(path("Card.stubcraft"));
    evaluate("saveProject()");
    // The list of requests grows over the whole test: 1 after this dialog, still 1 after saving in
    // place, and 2 after the resource project.
    EXPECT_EQ(script().requests().size(), 1);
    EXPECT_EQ(app().projectFileName(), path("Card.stubcraft"));

    // From its own file: saved in place, nothing asked.
    edit();
    evaluate("saveProject()");
    EXPECT_EQ(script().requests().size(), 1);
    // With no dialog to observe, the clean undo stack is the sign that the save took place.
    EXPECT_TRUE(appUndoStack()->isClean());

    // A project from the resources is saved under a new name as well.
    app().setProjectFileName(":/demo/Gift Card.stubcraft");
    script().cancel();
    evaluate("saveProject()");
    ASSERT_EQ(script().requests().size(), 2);
    EXPECT_EQ(script().requests().last().kind, UiScript::eKind::saveFile);
    // Cancelling the dialog must leave the old name in force.
    EXPECT_EQ(app().projectFileName(), ":/demo/Gift Card.stubcraft");
}

TEST_F(ShellTest, SaveNeverWritesOverAnArtworkWhoseNameIsNoPdf)
{
    // A PDF named otherwise is still the project's artwork: saving asks, the artwork stays.
    const QByteArray pdf = shelltest::makePdf(1);
    const QString artwork = write("Artwork.ai", pdf);
    // The project now carries the artwork's own path as its file name. A save that looked only for
    // a .pdf suffix would take Artwork.ai for a project file and write over it.
    ASSERT_TRUE(app().newProject(artwork));
    ASSERT_EQ(app().projectFileName(), artwork);
    script().cancel();
    evaluate("saveProject()");
    ASSERT_EQ(script().requests().size(), 1);
    EXPECT_EQ(script().requests().last().kind, UiScript::eKind::saveFile);
    // Read back from disk and compared in full, since an unchanged project name would not show
    // that the contents survived.
    QFile file(artwork);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), pdf) << "the artwork is untouched";
}

TEST_F(ShellTest, AMissingRecentFileLeavesTheWelcomePagesList)
{
    const QString missing = path("gone.stubcraft");
    addToMru(missing, Settings::instance());
    // The welcome page reads the list when it is made.
    ASSERT_TRUE(app().loadFile(pdf()));
    settle();
    // Sets the list to this one entry, whatever loading the PDF did to it, so mruItem0 is surely
    // the missing file. It has to happen before the project closes and the welcome page is made.
    Settings::instance()->set(QStringLiteral("mru"), QStringList{missing});
    app().closeProject();
    settle();
    ASSERT_TRUE(has("mruItem0"));
    EXPECT_FALSE(item("noRecentFiles")->isVisible());
    screenshot("welcome-recent-files");
    ScopedEventCapture events;
    click(item("mruItem0"));
    settle();
    // One click gives exactly one report, and the entry goes away with it, so the empty-list hint
    // takes its place.
    ASSERT_EQ(events.events().size(), 1u);
    EXPECT_TRUE(gone("mruItem0"));
    EXPECT_TRUE(item("noRecentFiles")->isVisible());
}

// A file name is outside text: it is shown as written, never read as markup.
TEST_F(ShellTest, RecentFileNamesAreShownAsWritten)
{
    const QString file = pdf(QStringLiteral("<u>Summer promo.pdf"));
    ASSERT_TRUE(app().loadFile(pdf()));
    settle();
    Settings::instance()->set(QStringLiteral("mru"), QStringList{file});
    app().closeProject();
    ASSERT_TRUE(testsupport::waitUntil([this] { return has("mruItem0"); }, 2000))
        << "awaited: the welcome page's first recent file";
    QObject* name = shelltest::findInScene(item("mruItem0"), QStringLiteral("mruName"));
    ASSERT_NE(name, nullptr);
    // A QML text item returns its source string even when it renders markup, so this check alone
    // proves little; the format check that follows is what rules out interpretation of the tag.
    EXPECT_EQ(name->property("text").toString(), QStringLiteral("<u>Summer promo.pdf"));
    EXPECT_EQ(name->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(name->property("font").value<QFont>().underline(), false);
}

// Only local files are taken, and always as a copy: a source that offers to move the file
// would otherwise delete the user's artwork.
TEST_F(ShellTest, DropsTakeOnlyLocalFilesAndOnlyAsCopies)
{
    ScopedEventCapture events;
    // The suffixes are ones that a local file could be opened with, which leaves the scheme as the
    // reason for refusal.
    for (const char* link : {"https://example.org/promo.pdf", "http://example.org/a.stubcraft",
                             "ftp://example.org/promo.pdf"}) {
        SCOPED_TRACE(link);
        EXPECT_FALSE(drop({QUrl(QString::fromLatin1(link))}));
    }
    settle();
    EXPECT_FALSE(app().isProjectLoaded());
    EXPECT_TRUE(events.events().empty()) << "nothing tried, nothing reported";

    // The events are built by hand here because the test has to choose the offered and proposed
    // actions itself, and they are sent in the order of a real drag: enter, move, drop.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(pdf(QStringLiteral("Moved.pdf")))});
    QWidget* target = window()->qmlWidget();
    const QPoint at(target->width() / 2, target->height() / 2);
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    // The source proposes a move although copying is offered too, so the window has to change the
    // action itself.
    enter.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    move.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(target, &move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_EQ(move.dropAction(), Qt::CopyAction);
    QDropEvent dropped(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    dropped.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(target, &dropped);
    EXPECT_TRUE(dropped.isAccepted());
    // The action left on the drop is what the drag source gets as its result, and a source that
    // sees a move may remove its file.
    EXPECT_EQ(dropped.dropAction(), Qt::CopyAction);
    EXPECT_TRUE(testsupport::waitUntil([this] { return app().isProjectLoaded(); }, 2000))
        << "awaited: the dropped PDF open";
}
