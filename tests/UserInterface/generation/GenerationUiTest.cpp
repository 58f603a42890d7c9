#include "GenerationUiFixture.h"

#include "UserInterface/Folders.h"
#include "UserInterface/MainMenu.h"
#include "UserInterface/MainWindow.h"
#include "UserInterface/OperationResultEx.h"
#include "UserInterface/QmlWidget.h"
#include "app/generation/GenerationPipeline.h"
#include "app/generation/ProblemList.h"
#include "app/model/ExportOptions.h"
#include "app/model/StringTable.h"
#include "app/model/TextElement.h"
#include "app/runtime/FileUtils.h"
#include "app/runtime/Settings.h"
#include "support/TestSupport.h"
#include "toolbox/error/Error.h"
#include "toolbox/qt/ui/LongOperation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <stdexcept>

using declarative::QMLController;
using generationui::pdfPages;
using generationui::ProjectTest;
using generationui::WindowProjectTest;
using toolbox::qt::ui::LongOperation;

namespace {

// Every error event of the program, from any thread.
struct EventLog
{
    // Guards the events, since the handler may be called on a worker thread while a test takes
    // them.
    std::mutex mutex;
    std::vector<toolbox::error::event> events;

    static EventLog& instance()
    {
        // The static initializer adds the handler exactly once, however many tests ask for the
        // log. The log is never deleted because the handler keeps a bare pointer to it for the
        // rest of the process.
        static EventLog* log = [] {
            auto* made = new EventLog;
            toolbox::error::dispatcher::instance().addHandler([made](const toolbox::error::event& e) {
                std::lock_guard<std::mutex> lock(made->mutex);
                made->events.push_back(e);
            });
            return made;
        }();
        return *log;
    }

    // Swapping with an empty vector both returns and clears the log under one lock, so each call
    // gives just the events since the call before and none is lost in between.
    std::vector<toolbox::error::event> take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<toolbox::error::event> out;
        out.swap(events);
        return out;
    }
};

// A run that writes nothing and ends as `outcome`, after adding `problems` entries.
QMLController::GenerationRun stubRun(GenerationOutcome outcome, int problems = 0)
{
    // Outcome and count are captured by value, because the run is called after this function has
    // returned. With problems = 2 the list gets rows 0 and 1, reading "problem 0" and "problem 1".
    return [outcome, problems](PdfServices&, const QString&, const std::shared_ptr<app::model::DocumentModel>&,
                               const std::shared_ptr<app::editor::ProblemList>& list, LongOperation*) {
        for (int i = 0; i < problems; ++i)
            list->add(i, 0, 0, QStringLiteral("A"), {QStringLiteral("problem %1").arg(i)});
        return outcome;
    };
}

class GenerationUi : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        // Drops whatever earlier tests or the base setup reported, so a test sees its own events
        // only. The first call also installs the handler.
        EventLog::instance().take();
    }
    void TearDown() override
    {
        // Without this the replaced run would still be in place for the next test.
        QMLController::setGenerationRun({});
        ProjectTest::TearDown();
    }

    // Runs generate(path) to its end; the result stays valid while the operation lives.
    std::unique_ptr<LongOperation> run(const QString& path)
    {
        // generate() hands over the operation unstarted, and the caller owns it.
        std::unique_ptr<LongOperation> operation(app().generate(path));
        EXPECT_NE(operation, nullptr);
        if (!operation)
            return operation;
        operation->start();
        // Waits up to a minute for the run to end; the settle after it lets queued events arrive
        // before the test looks at the outcome.
        EXPECT_TRUE(testsupport::waitFor([&] { return operation->isFinished(); }, "the run finished", 60000));
        settle();
        return operation;
    }
};

} // namespace

TEST_F(GenerationUi, TheSuggestionIsTheLastOutputElseTheProjectsElseTheDesktop)
{
    // The last output path takes precedence over the other suggestions and lasts as long as the
    // process, so the first two steps cannot be observed once a file has been generated.
    if (!lastOutputPath().isEmpty())
        GTEST_SKIP() << "an earlier test of this process generated a file";
    Settings::instance()->setOutputFilePrefix(QStringLiteral("Print:"));
    Settings::instance()->setOutputFileSuffix(QStringLiteral("_final"));

    EXPECT_EQ(app().makeOutputPathOrName(), desktopFolderPath()) << "no project";
    EXPECT_EQ(app().makeOutputPathOrName(), shelltest::desktopFolder());

    const QString projectA = savedProject(QStringLiteral("Tickets.stubcraft"));
    ASSERT_TRUE(app().loadFile(projectA));
    // The name is put together from prefix, project name and suffix, in the project's own folder.
    // The colon of "Print:" cannot stay in a file name and becomes an underscore, so Print:,
    // Tickets and _final give Print_Tickets_final.pdf.
    const QString expectedA = QFileInfo(projectA).absolutePath() + QStringLiteral("/Print_Tickets_final.pdf");
    EXPECT_EQ(app().makeOutputPathOrName(), expectedA);
    EXPECT_EQ(app().makeOutputPathOrName(), defaultOutputPdfPath(projectA));

    // A cancelled or failed run names nothing.
    QMLController::setGenerationRun(stubRun(GenerationOutcome::Cancelled));
    // The returned operation is not kept, so it is destroyed at once; only its effect on the
    // suggestion matters here.
    run(path("cancelled.pdf"));
    QMLController::setGenerationRun([](auto&, auto&, auto&, auto&, auto*) -> GenerationOutcome {
        throw std::runtime_error("disk full");
    });
    run(path("failed.pdf"));
    EXPECT_EQ(app().makeOutputPathOrName(), expectedA);

    // This run writes no file either, yet its path is remembered: the outcome Saved is what
    // counts, not a file on disk.
    QMLController::setGenerationRun(stubRun(GenerationOutcome::Saved));
    run(path("First.pdf"));
    EXPECT_EQ(app().makeOutputPathOrName(), path("First.pdf"));

    app().closeProject();
    const QString projectB = savedProject(QStringLiteral("Passes.stubcraft"));
    ASSERT_TRUE(app().loadFile(projectB));
    // The remembered path wins over the name the second project would give, even after the first
    // project was closed.
    EXPECT_EQ(app().makeOutputPathOrName(), path("First.pdf")) << "in another project too";
    // The settings outlive this test, so both are set again for those that follow.
    Settings::instance()->setOutputFilePrefix(QString());
    Settings::instance()->setOutputFileSuffix(QStringLiteral("_Generated"));
}

TEST_F(GenerationUi, AThrownRunEndsAsTheFailureResult)
{
    struct Case
    {
        const char* name;
        std::function<void()> raise;
        QString description;
        bool event;
    };
    // The two exception types with a message pass it on as the description; the thrown int has
    // none, so it gets a fixed text and is the only case that also raises an error event. The
    // first message holds the UTF-8 bytes of ë, which checks that the text is decoded as UTF-8.
    const std::vector<Case> cases{
        {"std", [] { throw std::runtime_error("Zo\xc3\xab.jpg cannot be read"); }, QString::fromUtf8("Zoë.jpg cannot be read"), false},
        {"program", [] { throw toolbox::error::exception("no rows"); }, QStringLiteral("no rows"), false},
        {"other", [] { throw 42; }, QStringLiteral("Unknown fatal error"), true},
    };
    openProject(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The return is there only to complete the function, since each case throws before it.
        QMLController::setGenerationRun([&c](auto&, auto&, auto&, auto&, auto*) -> GenerationOutcome {
            c.raise();
            return GenerationOutcome::Saved;
        });
        const auto operation = run(path("out.pdf"));
        ASSERT_TRUE(operation && operation->result());
        const auto result = operation->result();
        EXPECT_FALSE(result->ok());
        EXPECT_EQ(result->code(), 1);
        EXPECT_EQ(result->title(), "PDF generation failed");
        EXPECT_EQ(result->description(), c.description);
        // The failure is a plain result and not the extended kind, so it carries no problem list
        // or notice.
        EXPECT_EQ(dynamic_cast<declarative::OperationResultEx*>(result.get()), nullptr);
        settle();
        // Taking the events inside the loop empties the log, so the next case does not count those
        // of this one.
        const auto events = EventLog::instance().take();
        if (c.event) {
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].text, "Unknown fatal error");
            EXPECT_EQ(events[0].message, "An uncaught exception");
            EXPECT_EQ(events[0].flags, toolbox::error::show) << "shown, never fatal";
        } else {
            EXPECT_TRUE(events.empty());
        }
    }
    // All the cases shared this path, and none may have left a file there.
    EXPECT_FALSE(QFile::exists(path("out.pdf")));
}

TEST_F(GenerationUi, ACancelledRunSaysThatNoFileWasWrittenAndWhichFileWasKept)
{
    openProject(1);
    // The file has to exist before the run, since that is the only difference between the two
    // cancelled cases and decides whether the notice names it.
    write("Kept.pdf", shelltest::makePdf(1));
    const struct
    {
        const char* name;
        GenerationOutcome outcome;
        QString file;
        QString notice;
    } cases[] = {
        {"saved", GenerationOutcome::Saved, path("Saved.pdf"), QString()},
        {"cancelled, no file", GenerationOutcome::Cancelled, path("None.pdf"),
         "Generation cancelled: no file was written."},
        {"cancelled over a file", GenerationOutcome::Cancelled, path("Kept.pdf"),
         "Generation cancelled: no file was written. The file " + QDir::toNativeSeparators(path("Kept.pdf")) +
             " was left as it was."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each run adds one problem, so the loop can also check that problems survive a cancel as
        // they do a save.
        QMLController::setGenerationRun(stubRun(c.outcome, 1));
        const auto operation = run(c.file);
        // The result is reached through the operation, so the operation stays in a local variable
        // for as long as the result is used.
        auto* result = qobject_cast<declarative::OperationResultEx*>(operation->result().get());
        ASSERT_NE(result, nullptr);
        EXPECT_TRUE(result->ok());
        EXPECT_EQ(result->property("notice").toString(), c.notice);
        // problems() gives a new list that the caller has to delete, hence the unique_ptr.
        std::unique_ptr<app::editor::ProblemList> problems(result->problems());
        EXPECT_EQ(problems->rowCount(), 1) << "the problems gathered stay";
    }
}

TEST_F(GenerationUi, EachProblemsCallGivesAnIndependentCopy)
{
    openProject(1);
    QMLController::setGenerationRun(stubRun(GenerationOutcome::Cancelled, 2));
    const auto operation = run(path("out.pdf"));
    auto* result = qobject_cast<declarative::OperationResultEx*>(operation->result().get());
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->ok()) << "a cancel is no failure";
    std::unique_ptr<app::editor::ProblemList> first(result->problems());
    std::unique_ptr<app::editor::ProblemList> second(result->problems());
    ASSERT_NE(first.get(), second.get());
    EXPECT_EQ(first->rowCount(), 2);
    // Deleting the first copy before reading the second shows that the two share no data; a shared
    // list would be gone by now.
    first.reset();
    EXPECT_EQ(second->rowCount(), 2);
    // Row 1 is the second problem added, as the stub numbers them from 0.
    EXPECT_EQ(second->data(second->index(1), app::editor::ProblemList::ProblemRole).toString(), "problem 1");
}

namespace {

class GenerationPopups : public WindowProjectTest
{
protected:
    void TearDown() override
    {
        // Lets a held run end before the window is taken down; a test that returned early may have
        // left its worker waiting.
        release();
        QMLController::setGenerationRun({});
        WindowProjectTest::TearDown();
    }

    // A run that does `first`, then holds until release() (or a cancel, or the test's end; a
    // minute at most) and ends as `outcome`: its progress popup stays to be looked at. The
    // flag is shared with the worker, which may outlive an early return of the test.
    void holdRun(GenerationOutcome outcome, std::function<void(LongOperation*)> first = {})
    {
        // The lambda takes its own copies of the shared flag, the outcome and the first step, so
        // it needs nothing from the fixture while it runs.
        QMLController::setGenerationRun([go = m_go, outcome, first](auto&, auto&, auto&, auto&, LongOperation* operation) {
            if (first)
                first(operation);
            QElapsedTimer held;
            held.start();
            // Checks every 2 ms for release, cancel or the one-minute limit. The outcome given by
            // the test is returned whichever of them ended the wait.
            while (!*go && !operation->canceled() && held.elapsed() < 60000)
                QThread::msleep(2);
            return outcome;
        });
    }
    // The flag is never set back, so a run held later in the same test would end at once.
    void release() { *m_go = true; }

    // The page's generate command with `answer` chosen in the save dialog; `cancelled` also
    // answers the message that tells of a cancelled run.
    void runGeneration(const QString& answer, bool cancelled = false)
    {
        // The answers are queued in the order the dialogs appear: the save dialog first, then the
        // message box. They must be there before the script runs, as it opens the save dialog
        // itself.
        script().choosePath(answer);
        if (cancelled)
            script().chooseButton(0);
        evaluate("mockPage.runGeneration()");
        settle();
    }

    bool menuOn() const { return window()->menu()->enabled(); }
    int postflights() { return mockPage()->property("postflightCount").toInt(); }
    int messageBoxes() const
    {
        int count = 0;
        // The cast is needed because script() is not const; nothing is changed. Each comparison
        // adds 1 for a message box and 0 for any other request.
        for (const auto& request : const_cast<GenerationPopups*>(this)->script().requests())
            count += request.kind == UiScript::eKind::messageBox;
        return count;
    }

private:
    // Atomic because the test sets it on its own thread while the worker reads it. It starts
    // false, so the first held run really waits.
    std::shared_ptr<std::atomic<bool>> m_go = std::make_shared<std::atomic<bool>>(false);
};

} // namespace

TEST_F(GenerationPopups, OneTemplateAsksForTheOptionsAndWritesAPagePerRow)
{
    openProject(1);
    // One header row and three data rows, which with a single template make three pages.
    setRows({{"A"}, {"one"}, {"two"}, {"three"}});
    addText(0, "A");
    mockPage();
    const auto options = model()->exportOptions();

    runGeneration(path("Cards"));
    const auto& save = script().requests().last();
    EXPECT_EQ(save.kind, UiScript::eKind::saveFile);
    EXPECT_EQ(save.title, "Select Output PDF File");
    ASSERT_TRUE(has("generationOptionsPopup"));
    EXPECT_TRUE(gone("generatePdfPopup"));
    // The copy and range fields stay off until their check box is ticked; the same names are
    // checked again after both clicks.
    for (const char* name : {"columns", "rows", "gapsHorizontal", "marginBottom", "firstRow", "numRows"})
        EXPECT_FALSE(item(name)->isEnabled()) << name;
    click(item("multipleCopies"));
    click(item("partialExport"));
    for (const char* name : {"columns", "rows", "gapsHorizontal", "marginBottom", "firstRow", "numRows"})
        EXPECT_TRUE(item(name)->isEnabled()) << name;
    screenshot("generation-options");
    click(item("cancelButton"));
    ASSERT_TRUE(waitForPopupsIdle());
    // The popup was given a clone of the options, so ticking the boxes and cancelling must not
    // reach the project's own object.
    EXPECT_FALSE(options->multipleCopies()) << "Cancel leaves the project's options alone";
    EXPECT_FALSE(options->partialExport());

    runGeneration(path("Cards"));
    ASSERT_TRUE(has("generationOptionsPopup"));
    click(item("generateButton"));
    // A run this small can end before its progress popup is seen, so an idle popup queue is
    // accepted as well.
    ASSERT_TRUE(waitFor([this] { return present("generatePdfPopup") || popupsIdle(); }, "the run's progress"));
    ASSERT_TRUE(waitForPopupsIdle(60000));
    // The page's second step was reached once only: the first popup was cancelled and never called
    // it.
    EXPECT_EQ(mockPage()->property("optionsCount").toInt(), 1);
    // A bare name gets the extension.
    EXPECT_EQ(pdfPages(path("Cards.pdf")), 3);
    EXPECT_EQ(postflights(), 0) << "no problems, no popup";
    EXPECT_EQ(messageBoxes(), 0);
    EXPECT_EQ(app().makeOutputPathOrName(), path("Cards.pdf"));
}

TEST_F(GenerationPopups, TwoTemplatesRunAtOnceBehindTheProgressWithTheMenuOff)
{
    openProject(2);
    setRows({{"A"}, {"one"}});
    mockPage();
    // Title and progress are set before the run begins to hold, so they stay unchanged while the
    // popup is examined.
    holdRun(GenerationOutcome::Saved, [](LongOperation* operation) {
        operation->setTitle(QStringLiteral("Exporting Pages..."));
        operation->setProgress(0.5);
    });
    runGeneration(path("Both.pdf"));
    ASSERT_TRUE(has("generatePdfPopup")) << "no options for two templates";
    EXPECT_TRUE(gone("generationOptionsPopup"));
    // The values are set on the worker and reach the popup later, so they are waited for before
    // the single checks below.
    ASSERT_TRUE(waitFor(
        [this] {
            return item("operationTitle")->property("text").toString() == "Exporting Pages..."
                   && item("progressBar")->property("value").toDouble() == 0.5;
        },
        "the run's title and progress on the popup"));
    EXPECT_FALSE(menuOn());
    EXPECT_EQ(item("operationTitle")->property("text").toString(), "Exporting Pages...");
    EXPECT_DOUBLE_EQ(item("progressBar")->property("value").toDouble(), 0.5);
    screenshot("generation-progress");
    // The engine keeps the operation the popup holds.
    evaluate("gc()");
    settle();
    EXPECT_TRUE(present("generatePdfPopup"));
    release();
    ASSERT_TRUE(waitForPopupsIdle());
    // Waited for separately, since the menu may come back a little after the last popup has
    // closed.
    EXPECT_TRUE(waitFor([this] { return menuOn(); }, "the menu back on"));
    EXPECT_EQ(messageBoxes(), 0);
    EXPECT_EQ(postflights(), 0);
    EXPECT_EQ(app().makeOutputPathOrName(), path("Both.pdf"));
}

TEST_F(GenerationPopups, AMissingImageShowsTheProblemsAfterTheRun)
{
    openProject(2);
    setRows({{"A"}, {"missing.jpg"}});
    // The folder exists but holds no missing.jpg, so the run meets a problem without being stopped
    // by it.
    addImage(0, "A", folder.path());
    mockPage();
    runGeneration(path("Images.pdf"));
    ASSERT_TRUE(waitFor([this] { return postflights() > 0; }, "the run's postflight", 60000));
    ASSERT_TRUE(has("preflightPopup"));
    EXPECT_EQ(evaluate("popup.panel.postflight").toBool(), true);
    EXPECT_EQ(evaluate("popup.panel.background.children[0].text").toString(), "Problems Detected");
    // At least one, as the test does not fix how many entries a missing image causes.
    EXPECT_GE(evaluate("popup.panel.count").toInt(), 1);
    EXPECT_EQ(messageBoxes(), 0);
    // Two templates with one data row give two pages; the missing image does not stop the file
    // from being written.
    EXPECT_EQ(pdfPages(path("Images.pdf")), 2);
}

TEST_F(GenerationPopups, AFailedRunShowsOneMessageAndNoProblems)
{
    openProject(2);
    setRows({{"A"}, {"one"}});
    mockPage();
    QMLController::setGenerationRun([](auto&, auto&, auto&, auto&, auto*) -> GenerationOutcome {
        throw std::runtime_error("Zo\xc3\xab.jpg cannot be read");
    });
    script().choosePath(path("Failed.pdf"));
    // Queued ahead for the failure message, which appears after the run and not during the script
    // call.
    script().chooseButton(0);
    evaluate("mockPage.runGeneration()");
    // Both answers are used up only when the save dialog and the message box have been shown, so
    // an empty queue means the failure was told.
    ASSERT_TRUE(waitFor([this] { return script().pendingAnswers() == 0; }, "the failure's message box"));
    ASSERT_TRUE(waitForPopupsIdle());
    ASSERT_EQ(messageBoxes(), 1);
    const auto& shown = script().requests().last();
    EXPECT_EQ(shown.title, "PDF generation failed");
    EXPECT_EQ(shown.text, QString::fromUtf8("Zoë.jpg cannot be read"));
    EXPECT_EQ(postflights(), 0);
    EXPECT_FALSE(QFile::exists(path("Failed.pdf")));
}

TEST_F(GenerationPopups, CancellingLeavesNoFileOrTheOldOneAndSaysSo)
{
    openProject(2);
    QList<QStringList> rows{{"A"}};
    // Rows 1 to 2000 on two templates, each with a text element bound to the column.
    for (int i = 1; i <= 2000; ++i)
        rows << QStringList{QString::number(i)};
    setRows(rows);
    addText(0, "A");
    addText(1, "A");
    mockPage();
    QMLController::setGenerationRun(shelltest::runHeldUntilCancelled());
    // The same steps run with and without a file at the target, as a cancel must leave either
    // state as it found it.
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "an older file" : "no file");
        const QString target = path(existing ? "Old.pdf" : "New.pdf");
        const QByteArray old = shelltest::makePdf(1);
        if (existing)
            write("Old.pdf", old);
        const QString before = app().makeOutputPathOrName();
        runGeneration(target);
        ASSERT_TRUE(has("generatePdfPopup"));
        // Cancelling waits for some progress, so that it hits a run under way. A popup that is not
        // there yet, or has no operation, counts as progress 0.
        ASSERT_TRUE(waitFor(
            [this] { return evaluate("popup.panel && popup.panel.operation ? popup.panel.operation.progress : 0").toDouble() > 0; },
            "the run's first progress", 60000));
        // The requests of both passes add up, so the second pass starts with one box already
        // counted and only the difference tells.
        const int boxesBefore = messageBoxes();
        // Has to come before the click, since the message follows from the cancel.
        script().chooseButton(0);
        click(item("cancelButton"));
        ASSERT_TRUE(waitForPopupsIdle(30000));
        ASSERT_EQ(messageBoxes(), boxesBefore + 1) << "one message tells of the cancel";
        const auto& told = script().requests().last();
        EXPECT_EQ(told.title, "PDF generation cancelled");
        EXPECT_EQ(told.text, existing ? QStringLiteral("Generation cancelled: no file was written. The file %1 was "
                                                       "left as it was.")
                                            .arg(QDir::toNativeSeparators(target))
                                      : QStringLiteral("Generation cancelled: no file was written."));
        EXPECT_EQ(postflights(), 0);
        if (existing) {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // Compares the whole content, so a file that was written anew would be noticed even if
            // it were still a valid PDF.
            EXPECT_EQ(file.readAll(), old) << "untouched";
        } else {
            EXPECT_FALSE(QFile::exists(target));
        }
        // The suggestion is the same as before the run: a cancelled target is not remembered.
        EXPECT_EQ(app().makeOutputPathOrName(), before);
    }
}

TEST_F(GenerationPopups, ACancelledRunStillShowsTheProblemsMetSoFar)
{
    openProject(2);
    setRows({{"A"}, {"one"}});
    mockPage();
    // Ends as cancelled by itself with one problem, so no click on Cancel is needed.
    QMLController::setGenerationRun(stubRun(GenerationOutcome::Cancelled, 1));
    // The second argument queues the answer to the cancel message; the problems popup comes up
    // only after it.
    runGeneration(path("Stopped.pdf"), true);
    ASSERT_TRUE(has("preflightPopup"));
    EXPECT_EQ(postflights(), 1);
    EXPECT_EQ(evaluate("popup.panel.count").toInt(), 1);
    // Told first, then shown the problems; a cancel is no error.
    ASSERT_EQ(messageBoxes(), 1);
    EXPECT_EQ(script().requests().last().title, "PDF generation cancelled");
    EXPECT_EQ(script().requests().last().text, "Generation cancelled: no file was written.");
}

TEST_F(GenerationPopups, TheSaveDialogOpensWithoutADesktopAndAddsTheExtension)
{
    openProject(2);
    setRows({{"A"}, {"one"}});
    mockPage();
    // Without a project file name the suggestion cannot come from the project, which leaves the
    // desktop or a remembered output.
    app().setProjectFileName(QString());
    holdRun(GenerationOutcome::Cancelled);
    QDir home(shelltest::homeFolder());
    // Renaming the folder takes the desktop away for the time of the save dialog.
    ASSERT_TRUE(home.rename(QStringLiteral("Desktop"), QStringLiteral("Desktop-away")));
    if (lastOutputPath().isEmpty()) {
        EXPECT_EQ(app().makeOutputPathOrName(), desktopFolderPath());
    }
    runGeneration(path("Bare"), true);
    // Put back before the checks below, so that a failed one cannot leave later tests without a
    // desktop.
    ASSERT_TRUE(home.rename(QStringLiteral("Desktop-away"), QStringLiteral("Desktop")));
    const auto& requests = script().requests();
    // Searches from the end for the latest save request, as other requests may have been recorded
    // after it.
    const auto saveAt = std::find_if(requests.rbegin(), requests.rend(),
                                     [](const auto& r) { return r.kind == UiScript::eKind::saveFile; });
    ASSERT_NE(saveAt, requests.rend());
    const auto& save = *saveAt;
    EXPECT_EQ(save.kind, UiScript::eKind::saveFile);
    // With the desktop gone the dialog must still start in a folder that exists.
    EXPECT_TRUE(QFileInfo(save.startFolder).isDir()) << save.startFolder.toStdString();
    ASSERT_TRUE(has("generatePdfPopup"));
    // The dialog was answered with Bare, and the popup already holds the name with its extension.
    EXPECT_EQ(evaluate("popup.panel.pdf").toString(), path("Bare.pdf"));
    // The held run ends as cancelled, and the button queued by runGeneration() answers the message
    // that follows.
    release();
    ASSERT_TRUE(waitForPopupsIdle());
}
