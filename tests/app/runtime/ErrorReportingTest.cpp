/*
 * Follows an error event from its flags to what the user gets: log lines, an entry in the report
 * list, a dialog and, for a fatal event, the end of the event loop. The fixture replaces the
 * process-wide outlets with recorders for the console, the message boxes and the opened folders,
 * and takes them away again after each test. Reports and dialogs can be queued, so a test has to
 * run an event loop or call settle() before it looks at them. What would end the process or its
 * event handling runs in a child process.
 */
#include "app/runtime/ErrorReporting.h"

#include "app/runtime/EventReport.h"
#include "app/runtime/LaunchOptions.h"
#include "support/TestSupport.h"
#include "support/UrlRecorder.h"
#include "toolbox/logger/Logger.h"
#include "toolbox/qt/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QEventLoop>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <cstdlib>
#include <sstream>
#include <thread>

using toolbox::logger;
namespace message_box = toolbox::qt::ui::message_box;

namespace {

// How often a signal was emitted.
struct Counter
{
    // The lambda keeps a plain pointer to this counter and has no context object that would end
    // the connection. The counter must therefore stay where it is, and the watched object must not
    // emit after the counter is gone.
    template <typename Object, typename Signal>
    Counter(Object* object, Signal signal)
    {
        QObject::connect(object, signal, [this] { ++n; });
    }
    int count() const { return n; }
    int n = 0;
};

// The process-wide logger writes into a folder of the test program (set once).
QString testLogFolder()
{
    static QTemporaryDir folder;
    // The logger is shared by the whole process, so only the first call sets the path; the static
    // folder lives on for the tests that follow.
    if (logger::instance().log_path().empty())
        logger::instance().set_log_path((folder.path() + "/Stubcraft/stubcraft.txt").toStdString());
    return QFile::decodeName(logger::instance().log_folder().c_str());
}

// The trace text differs from the message ("trace boom" against "boom"), so a test can tell the
// dispatcher's line from the event's own.
toolbox::error::event makeEvent(int flags, const std::string& text = "boom")
{
    return toolbox::error::event(text, "trace " + text, toolbox::error::errorLocation("void f()", 1),
                                 flags);
}

class ErrorReportingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LaunchOptions::instance().parse({"stubcraft"});
        logFolder = testLogFolder();
        // Both streams lead into one buffer, so the order of the lines can be checked across the
        // two.
        logger::instance().setConsoleStreams(&console, &console);
        message_box::setAnswerHook([this](const message_box::sRequest& request) {
            dialogs << request.text;
            informatives << request.informativeText;
            return 0;
        });
        QDesktopServices::setUrlHandler("file", &urls, "open");
    }
    void TearDown() override
    {
        // The URL handler, the hook and the streams all lead into this fixture, which is destroyed
        // after TearDown; left in place, they would refer to a dead object.
        QDesktopServices::unsetUrlHandler("file");
        message_box::setAnswerHook(nullptr);
        logger::instance().setConsoleStreams(nullptr, nullptr);
        LaunchOptions::instance().parse({"stubcraft"});
    }

    // Runs the three handlers as start-up registers them, on this handling object.
    void raise(QtErrorHandling& handling, const toolbox::error::event& event)
    {
        // The dispatcher's line has to be logged before the event's text; FlagsTable compares the
        // console output in that order.
        logDispatcherTrace(event);
        logEventText(event);
        handling.addEvent(event);
    }

    // Raises `events` from a worker thread while an event loop runs, as one batch; returns the
    // loop's status (-1 after a fatal event, 1 when nothing ended it within 5 s).
    static int raiseFromWorker(QtErrorHandling& handling, const std::vector<toolbox::error::event>& events)
    {
        QEventLoop loop;
        handling.setExitFunction([&loop](int status) { loop.exit(status); });
        QTimer::singleShot(5000, &loop, [&loop] { loop.exit(1); });
        // Started by a timer so that the events come once the loop is running; an exit() before
        // exec() would have no effect on it.
        QTimer::singleShot(0, &loop, [&] {
            std::thread worker([&] {
                for (const auto& event : events)
                    handling.addEvent(event);
            });
            // Blocks the loop's thread until the worker has added everything, so no event is
            // handled in between and they arrive together.
            worker.join();
        });
        const int status = loop.exec();
        // The exit function still refers to the local loop, so it is replaced before that loop is
        // destroyed.
        handling.setExitFunction([](int) {});
        return status;
    }

    // Lets the queued reports and the posted dialogs run.
    static void settle()
    {
        // Work done in one pass can post more for the next, so a single pass might not be enough.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    static QStringList types(const QtErrorHandling& handling)
    {
        QStringList result;
        for (QObject* report : handling.reports())
            result << qobject_cast<EventReport*>(report)->type();
        return result;
    }

    // The block is empty for a fatal event without a description, which leaves one blank line
    // before the log folder. Otherwise it brings its own newlines at both ends.
    QString fatalText(const QString& block) const
    {
        return "A fatal error has occurred, please report it to\n"
               "support@velloran.example with attached log files.\n"
               "We have opened system folder with logs for you.\n" +
               block + "\n" + logFolder + "\nSorry for the inconvenience.";
    }

    // Dialogs need a main window to exist; a test that wants none resets this pointer.
    std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
    QString logFolder;
    std::ostringstream console;
    QStringList dialogs;
    QStringList informatives;
    UrlRecorder urls;
};

} // namespace

TEST_F(ErrorReportingTest, FlagsTable)
{
    const std::string trace = "Error dispatcher got ";
    const struct
    {
        // A sum of bits. In these rows 2 makes the event fatal, 8 makes it a warning, and 1 adds
        // its text to the log and the report. So 2 and 3 both give the fatal dialog, but only 3
        // describes the error in it.
        int flags;
        QStringList reports;
        QStringList dialogs;
        std::string console;
    } rows[] = {
        {1, {"Error"}, {"boom"},
         "ERROR:       " + trace + "non-fatal event at location 'void f()' message = trace boom\n"
         "ERROR:       boom\n\n"},
        {2, {"Fatal Error"}, {fatalText("")},
         "ERROR:       " + trace + "fatal event at location 'void f()' message = trace boom\n"},
        {3, {"Fatal Error"}, {fatalText("\nError description:\nboom\n")},
         "ERROR:       " + trace + "fatal event at location 'void f()' message = trace boom\n"
         "ERROR:       boom\n\n"},
        {5, {"Error"}, {"boom"},
         "ERROR:       " + trace + "non-fatal event at location 'void f()' message = trace boom\n"
         "ERROR:       boom\n\n"},
        {8, {}, {},
         "WARNING:     " + trace + "non-fatal event at location 'void f()' message = trace boom\n"},
        {9, {"Warning"}, {},
         "WARNING:     " + trace + "non-fatal event at location 'void f()' message = trace boom\n"
         "WARNING:     boom\n\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.flags);
        QtErrorHandling handling;
        // Keeps the fatal rows from taking the default way out, which would affect the rest of the
        // test program.
        handling.setExitFunction([](int) {});
        Counter errors(&handling, &QtErrorHandling::error);
        console.str("");
        dialogs.clear();
        urls.opened.clear();

        raise(handling, makeEvent(row.flags));
        settle();
        // The signal comes once for each row, even for flags 8, which leaves no report and no
        // dialog.
        EXPECT_EQ(errors.count(), 1);
        EXPECT_EQ(types(handling), row.reports);
        EXPECT_EQ(dialogs, row.dialogs);
        EXPECT_EQ(console.str(), row.console);
        const bool fatal = row.flags & toolbox::error::fatal;
        EXPECT_EQ(urls.opened, fatal ? QList<QUrl>{QUrl::fromLocalFile(logFolder)} : QList<QUrl>{});
        if (!row.reports.isEmpty()) {
            EXPECT_EQ(qobject_cast<EventReport*>(handling.reports().front())->message(), "boom");
        }
    }
}

// Two events from a worker arrive in one batch: the error dialog comes first, the fatal one
// next, and only then does the event loop end with -1.
TEST_F(ErrorReportingTest, WorkerBatchShowsDialogsInOrderThenEndsTheLoop)
{
    QtErrorHandling handling;
    EXPECT_EQ(raiseFromWorker(handling, {makeEvent(1, "first"), makeEvent(3, "second")}), -1);
    EXPECT_EQ(dialogs, QStringList({"first", fatalText("\nError description:\nsecond\n")}));

    // After the fatal dialog nothing more is shown, but reports still come.
    handling.addEvent(makeEvent(1, "later"));
    handling.addEvent(makeEvent(3, "later fatal"));
    settle();
    EXPECT_EQ(dialogs.size(), 2);
    EXPECT_EQ(types(handling), QStringList({"Error", "Fatal Error", "Error", "Fatal Error"}));
}

// The real box, with Qt's own exit: ending the loop must not close the box under the user.
// QCoreApplication::exit leaves the thread unable to run loops again, so this runs in a child
// process that reports what it saw.
TEST_F(ErrorReportingTest, FatalDialogStaysUpUntilTheUserClosesIt)
{
    const auto run = [this] {
        // Without the hook a real QMessageBox opens and waits for a click.
        message_box::setAnswerHook(nullptr);
        window->show();
        QtErrorHandling handling;
        bool clicked = false;
        bool exitedBeforeClick = false;
        // Notes whether the exit was asked for while the box was still waiting, then passes the
        // status on to Qt.
        handling.setExitFunction([&](int status) {
            exitedBeforeClick = !clicked;
            QCoreApplication::exit(status);
        });
        bool boxUpAtClick = false;
        bool textShown = false;
        // Fires while the box runs its own nested event loop. If there is no box by then, nothing
        // is clicked and the values printed at the end don't match the expected line.
        QTimer::singleShot(300, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            boxUpAtClick = box && box->isVisible();
            if (!box)
                return;
            textShown = box->text() == fatalText("\nError description:\ndisk gone\n");
            // Set before the click, because click() may close the box and lead to the exit
            // function before it returns; set afterwards, it would make a proper exit look early.
            clicked = true;
            box->buttons().front()->click();
        });
        QEventLoop loop;
        QTimer::singleShot(5000, &loop, [&loop] { loop.exit(1); });
        QTimer::singleShot(0, &loop, [&] { handling.addEvent(makeEvent(3, "disk gone")); });
        const int status = loop.exec();
        // Checks made in the child don't count in the parent, so the findings go to stderr, where
        // EXPECT_EXIT compares them with the expected line.
        fprintf(stderr, "status %d, box up at click %d, text %d, exit before click %d, box left %d\n",
                status, int(boxUpAtClick), int(textShown), int(exitedBeforeClick),
                int(QApplication::activeModalWidget() != nullptr));
        std::_Exit(0);
    };
    // The "threadsafe" style starts the test program anew for the child instead of only forking
    // it, since a fork would carry over just the calling thread. The flag is global, so the old
    // value is put back afterwards.
    const std::string style = ::testing::FLAGS_gtest_death_test_style;
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0),
                "status -1, box up at click 1, text 1, exit before click 0, box left 0");
    ::testing::FLAGS_gtest_death_test_style = style;
}

TEST_F(ErrorReportingTest, FatalDescriptionComesFromTheFirstShownFatalEvent)
{
    QtErrorHandling handling;
    // "silent" lacks bit 1 and so has no description to show; "told" is the first event that has
    // one, and "told too" comes too late.
    EXPECT_EQ(raiseFromWorker(handling, {makeEvent(2, "silent"), makeEvent(3, "told"),
                                         makeEvent(3, "told too")}),
              -1);
    EXPECT_EQ(dialogs, QStringList({fatalText("\nError description:\ntold\n")}))
        << "several fatal events give one dialog";
}

TEST_F(ErrorReportingTest, NoWindowNoDialogButTheLoopStillEnds)
{
    // With no window to show a dialog on, the log folder isn't opened either, but the fatal event
    // still has to end the loop.
    window.reset();
    QtErrorHandling handling;
    EXPECT_EQ(raiseFromWorker(handling, {makeEvent(1, "lost"), makeEvent(3, "fatal")}), -1);
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_TRUE(urls.opened.isEmpty());
    settle();
    EXPECT_EQ(types(handling), QStringList({"Error", "Fatal Error"}));
}

TEST_F(ErrorReportingTest, ReportsListClearAndCounter)
{
    QtErrorHandling handling;
    Counter reports(&handling, &QtErrorHandling::reportsChanged);
    Counter counter(&handling, &QtErrorHandling::checkedReportsCountChanged);
    handling.clear();
    EXPECT_EQ(reports.count(), 1) << "clear always emits";
    EXPECT_EQ(counter.count(), 1);

    handling.setCheckedReportsCount(0);
    EXPECT_EQ(counter.count(), 1) << "the same value emits nothing";
    handling.setCheckedReportsCount(2);
    EXPECT_EQ(counter.count(), 2);
    EXPECT_EQ(handling.checkedReportsCount(), 2);

    handling.registerEventDescriptor("Error", "one");
    // A QPointer turns null when its object is deleted, which is how the last check sees that
    // clear() frees the reports.
    QPointer<QObject> report = handling.reports().front();
    handling.clear();
    EXPECT_TRUE(handling.reports().isEmpty());
    EXPECT_EQ(handling.checkedReportsCount(), 0);
    // Delivers pending deleteLater() requests by hand, since no event loop is running here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(report.isNull());
}

TEST(EventReport, SettersEmitOnlyOnChange)
{
    EventReport report("Error", "text");
    Counter type(&report, &EventReport::typeChanged);
    Counter message(&report, &EventReport::messageChanged);
    report.setType("Error");
    report.setMessage("text");
    // Counts can't be negative, so a sum of 0 means that neither signal came.
    EXPECT_EQ(type.count() + message.count(), 0);
    report.setType("Warning");
    report.setMessage("other");
    EXPECT_EQ(type.count(), 1);
    EXPECT_EQ(message.count(), 1);
    EXPECT_EQ(report.type(), "Warning");
}

TEST_F(ErrorReportingTest, QtMessagesGoToTheLog)
{
    const QMessageLogContext context;
    qtMessageToLog(QtDebugMsg, context, "debug text");
    EXPECT_EQ(console.str(), "");
    qtMessageToLog(QtWarningMsg, context, "warning text");
    qtMessageToLog(QtCriticalMsg, context, "critical text");
    qtMessageToLog(QtInfoMsg, context, "info text");
    // Debug text leaves nothing on the console, and info text comes without a level in front.
    EXPECT_EQ(console.str(), "WARNING:     warning text\nERROR:       critical text\ninfo text\n");
}

// The command-line mode ends the process inside the text handler.
TEST_F(ErrorReportingTest, CommandLineFatalEventExitsWithMinusOne)
{
    const auto run = [](int flags) {
        LaunchOptions::instance().parse({"stubcraft", "--batch"});
        // The fixture's buffer would swallow the output; EXPECT_EXIT can match only what reaches
        // the child's stderr.
        logger::instance().setConsoleStreams(nullptr, nullptr);
        const toolbox::error::event event = makeEvent(flags, "Not implemented.");
        logDispatcherTrace(event);
        logEventText(event);
        std::_Exit(7);  // not reached when the handler exits
    };
    // An exit status keeps the low 8 bits, so -1 arrives as 255. The pattern covers the whole
    // output and so also shows that the dispatcher's line is not printed in this mode. Flags 4 end
    // the process without a word, while flags 1 let the handler return and the child reach
    // _Exit(7).
    EXPECT_EXIT(run(3), ::testing::ExitedWithCode(255), "^ERROR:       Not implemented.\n\n$");
    EXPECT_EXIT(run(4), ::testing::ExitedWithCode(255), "^$");
    EXPECT_EXIT(run(1), ::testing::ExitedWithCode(7), "Not implemented.");
}


// A cause given with the event is the box's informative text, under the main text, and a line
// of the log.
TEST_F(ErrorReportingTest, TheCauseIsTheBoxsInformativeText)
{
    QtErrorHandling handling;
    toolbox::error::event withCause = makeEvent(1, "Stubcraft failed to load file 'a.pdf'");
    withCause.detail = "The file is no PDF.";
    raise(handling, withCause);
    raise(handling, makeEvent(1, "plain"));
    ASSERT_TRUE(testsupport::waitUntil([this] { return dialogs.size() == 2; }, 3000))
        << "awaited: both boxes";
    EXPECT_EQ(dialogs, QStringList({"Stubcraft failed to load file 'a.pdf'", "plain"}));
    // The second event has no detail, so its box must not carry over the cause from the first.
    EXPECT_EQ(informatives, QStringList({"The file is no PDF.", ""}));
    EXPECT_NE(console.str().find("The file is no PDF."), std::string::npos);
}
