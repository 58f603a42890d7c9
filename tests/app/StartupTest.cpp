/*
 * Starts built programs as separate processes and judges them from outside, by exit code, output,
 * log and settings file. Some tests run the application itself, others a probe that takes its
 * scenario from the environment and prints a line per step. Both get their folders from
 * environment(), which points them into the temporary directory `world`. Programs that end by
 * themselves mostly go through run(); those that stay open are polled with waitUntil() until the
 * expected file appears, and then killed.
 */
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

struct ProcessRun
{
    // Stays at -100 when the program did not finish in time; run() stores -200 after a crash. Real
    // exit codes on Unix are 0 to 255, so neither can be mistaken for one.
    int exitCode = -100;
    QString out;
    QString err;
};

// Runs a program of the build in a private world: its own TMPDIR, home and settings folder.
class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.isValid());
        for (const char* folder : {"tmp", "home", "config"})
            ASSERT_TRUE(QDir(world.path()).mkpath(folder));
    }

    QProcessEnvironment environment(const QByteArray& scenario = QByteArray(),
                                    const QByteArray& threads = QByteArray()) const
    {
        // Starts from the test's own environment, so that search paths and the like stay valid,
        // and then overrides the folders.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", world.filePath("tmp"));
        env.insert("HOME", world.filePath("home"));
        env.insert("XDG_CONFIG_HOME", world.filePath("config"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // An empty argument leaves the variable as inherited instead of setting it to an empty
        // value.
        if (!scenario.isEmpty())
            env.insert("PROBE_SCENARIO", scenario);
        if (!threads.isEmpty())
            env.insert("PROBE_THREADS", threads);
        return env;
    }

    ProcessRun run(const QString& program, const QStringList& arguments,
                   const QByteArray& scenario = QByteArray(),
                   const QByteArray& threads = QByteArray()) const
    {
        QProcess process;
        process.setProcessEnvironment(environment(scenario, threads));
        process.start(program, arguments);
        ProcessRun result;
        // After 30 seconds the program is killed and waited for, so that no running process is
        // left when `process` is destroyed. The result then has empty texts.
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        // exitCode() means something only after a normal exit.
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -200;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    QString logText() const
    {
        // When there is no log the placeholder is returned, which then appears in the failure
        // messages of the tests that look for an entry.
        QFile log(world.filePath("tmp/Stubcraft/stubcraft.txt"));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString("<no log>");
    }

    QTemporaryDir world;
};

} // namespace

// The graphical run opens its window and stays in its event loop; the file named on the command
// line is opened at the first show, which puts it into the recent files of the settings.
TEST_F(StartupTest, GuiModeOpensTheWindowAndTheCommandLineFile)
{
    const QString artwork = world.filePath("Card.pdf");
    {
        // The painter is destroyed before the writer, and both before the program starts, so the
        // PDF is complete when it is opened.
        QPdfWriter writer(artwork);
        QPainter painter(&writer);
        painter.drawLine(0, 0, 100, 100);
    }
    QProcess process;
    QProcessEnvironment env = environment();
    // Offscreen, Qt Quick must fall back to software rendering by itself.
    env.remove("QT_QUICK_BACKEND");
    process.setProcessEnvironment(env);
    process.start(STUBCRAFT_EXECUTABLE, {artwork});
    QFile settings(world.filePath("config/Velloran/Stubcraft.conf"));
    // Opens the file anew at each poll to see what the program has written since. While the file
    // does not exist the text is empty and the polling goes on.
    const auto settingsText = [&] {
        if (!settings.open(QIODevice::ReadOnly))
            return QByteArray();
        const QByteArray text = settings.readAll();
        settings.close();
        return text;
    };
    // Also stops when the process has ended, so a failed start does not use up the 30 seconds.
    // `opened` can therefore be true without the file name, which is why `running` is checked with
    // it.
    const bool opened = testsupport::waitUntil(
        [&] { return settingsText().contains("Card.pdf") || process.state() == QProcess::NotRunning; },
        30000);
    // Taken before kill(), after which the process no longer counts as running.
    const bool running = process.state() == QProcess::Running;
    process.kill();
    process.waitForFinished();
    EXPECT_TRUE(opened && running) << process.readAllStandardError().toStdString();
    // The process was killed, so what is found here was stored during the run and not by an
    // orderly exit.
    const QByteArray stored = settingsText();
    EXPECT_TRUE(stored.contains("AppleShowScrollBars=Always"));
    EXPECT_TRUE(stored.contains("mru=")) << stored.toStdString();
    const QString log = logText();
    EXPECT_FALSE(log.contains("main window is not built")) << log.toStdString();
    EXPECT_FALSE(log.contains("QMLEngine has reported")) << log.toStdString();
    EXPECT_FALSE(log.contains("ERROR:")) << log.toStdString();
    // Other users of the machine must not be able to read the folder that holds the log.
    EXPECT_EQ(QFile::permissions(world.filePath("tmp/Stubcraft")) & QFile::ReadOther, 0);
}

// A TMPDIR that does not exist is passed over with a warning that names it and the reason.
TEST_F(StartupTest, MissingTmpdirIsNamedWithTheReason)
{
    // Does not use run(), because TMPDIR has to be changed after environment() has set it.
    QProcess process;
    QProcessEnvironment env = environment();
    const QString missing = world.filePath("missing");
    env.insert("TMPDIR", missing);
    process.setProcessEnvironment(env);
    // The command-line mode ends by itself after the whole start-up that decides the folders.
    process.start(STUBCRAFT_EXECUTABLE, {"--batch", "job.csv"});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 255);
    // Both channels are joined, so the test does not depend on which one carries the warning.
    const QString out = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    // %1 is the missing folder and %2 the user's id: for user 1000 the replacement is
    // '/tmp/stubcraft-1000'.
    const QString expected = QStringLiteral("WARNING:     The temporary folder: TMPDIR '%1' is not used: No "
                                            "such file or directory; using '/tmp/stubcraft-%2'\n")
                                 .arg(missing)
                                 .arg(::getuid());
    EXPECT_TRUE(out.contains(expected)) << out.toStdString();
}

TEST_F(StartupTest, CommandLineModeReportsNotImplemented)
{
    const ProcessRun result = run(STUBCRAFT_EXECUTABLE, {"--batch", "job.csv"});
    EXPECT_EQ(result.exitCode, 255);
    // The failure has to show on the error channel and, with the place where it was caught, in the
    // log.
    EXPECT_TRUE(result.err.contains("ERROR:       Not implemented.\n")) << result.err.toStdString();
    EXPECT_TRUE(logText().contains("ERROR:       Error dispatcher got fatal event at location "
                                   "'int main(int, char **)' message = Not implemented."))
        << logText().toStdString();
    EXPECT_FALSE(QFile::exists(world.filePath("config/Velloran/Stubcraft.conf")))
        << "the command-line mode writes no settings";
}

// The crash-report mode copies the crashed run's log and shows its alert (which waits for the
// user: the test ends it). It writes no log of its own.
TEST_F(StartupTest, CrashReportModeCopiesTheLogAndWritesNone)
{
    const QString dumps = world.filePath("dumps");
    ASSERT_TRUE(QDir().mkpath(dumps));
    // Only the log exists; abc.dmp is never written. The copy takes its name from the dump:
    // "abc.dmp" gives "abc_log.txt".
    QFile log(dumps + "/stubcraft.txt");
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("crashed run");
    log.close();

    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(STUBCRAFT_EXECUTABLE, {"--crashdump=" + dumps + "/abc.dmp"});
    // Ends early when the process stops, so `copied` alone does not prove the copy; the file is
    // looked for again below.
    const bool copied = testsupport::waitUntil(
        [&] { return QFile::exists(dumps + "/abc_log.txt") || process.state() == QProcess::NotRunning; },
        20000);
    process.kill();
    process.waitForFinished();
    EXPECT_TRUE(copied);
    EXPECT_TRUE(QFile::exists(dumps + "/abc_log.txt"));
    EXPECT_FALSE(QFile::exists(world.filePath("tmp/Stubcraft"))) << "no log, no dump folder";
}

TEST_F(StartupTest, StartUpStepsByMode)
{
    // `threads` is the pool size handed to the probe, and the "threads:" line is the size after
    // start-up. The graphical case raises 2 to 8, the command line keeps 12, and the crash report
    // leaves 2 as it is. Only the graphical case makes a window and releases QML, and the crash
    // report never starts the PDF part.
    const struct
    {
        const char* name;
        QStringList arguments;
        QByteArray threads;
        QStringList lines;
    } cases[] = {
        {"gui",
         {},
         "2",
         {"registerMetaTypes", "makeMainWindow", "startPdf", "mode:3", "threads:8", "OCR-B:1",
          "scrollbars:Always", "version:1.2.2", "stopPdf", "releaseQml", "status:0"}},
        {"command line, a larger pool is kept",
         {"--batch"},
         "12",
         {"registerMetaTypes", "startPdf", "mode:2", "threads:12", "OCR-B:0", "scrollbars:",
          "version:1.2.2", "stopPdf", "status:0"}},
        {"crash report",
         {"--crashdump=/nowhere/1.dmp"},
         "2",
         {"registerMetaTypes", "mode:1", "threads:2", "OCR-B:0", "scrollbars:", "version:1.2.2",
          "stopPdf", "status:0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Settings stored by one case must not reach the next: the later cases expect
        // "scrollbars:" without a value.
        QDir(world.filePath("config")).removeRecursively();
        const ProcessRun result = run(RUNTIME_PROBE, c.arguments, "startup", c.threads);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        // Compared as one text, so order, missing and extra lines all count, and a failure shows
        // both sequences in full.
        EXPECT_EQ(result.out.split('\n', Qt::SkipEmptyParts).join('|').toStdString(),
                  c.lines.join('|').toStdString());
    }
}

TEST_F(StartupTest, FileOpenEventsReachTheOpenStep)
{
    const ProcessRun result = run(RUNTIME_PROBE, {}, "fileopen");
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QStringList lines = result.out.split('\n', Qt::SkipEmptyParts);
    // Looks for single lines, so other output of the probe does not matter here.
    EXPECT_TRUE(lines.contains("open:window:/jobs/a.stubcraft")) << result.out.toStdString();
    EXPECT_TRUE(lines.contains("open:window:")) << "an empty path still brings the window forward";
}

// An exception thrown while an event is delivered becomes an event: a recoverable one shows its
// dialog and the loop goes on; a fatal one shows the fatal dialog and the loop ends with -1.
TEST_F(StartupTest, ExceptionsInEventHandlersBecomeEvents)
{
    const ProcessRun result = run(RUNTIME_PROBE, {}, "throw");
    const QStringList lines = result.out.split('\n', Qt::SkipEmptyParts);
    // indexOf() gives -1 for a missing line. With the first index at least 0 and each later one
    // greater, the checks prove that all three lines are there and in this order.
    const int recoverable = lines.indexOf("dialog:recoverable");
    const int running = lines.indexOf("still running");
    const int fatal = lines.indexOf("dialog:A fatal error has occurred, please report it to");
    EXPECT_GE(recoverable, 0) << result.out.toStdString();
    EXPECT_GT(running, recoverable);
    EXPECT_GT(fatal, running);
    EXPECT_TRUE(lines.contains("status:-1"));
    // Both log entries must name Application::notify as the place, whereas the command-line
    // failure above is reported from main.
    const QString location = "'virtual bool Application::notify(QObject *, QEvent *)'";
    EXPECT_TRUE(logText().contains("Error dispatcher got non-fatal event at location " + location +
                                   " message = recoverable"))
        << logText().toStdString();
    EXPECT_TRUE(logText().contains("Error dispatcher got fatal event at location " + location +
                                   " message = the end"));
}
