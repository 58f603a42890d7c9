/*
 * Runs real crashes and checks what they leave behind. A test that installs the handler does so in
 * a child process through EXPECT_EXIT, since the crash ends the process it happens in; the parent
 * then reads the dumps and records on disk. CrashScene supplies the paths both sides use and must
 * be built before the child starts. The relaunched program is a shell script that writes down what
 * it was started with, and it can outlive the child, so the parent polls for its records. The
 * report screen is tested in the test process itself, with hooks that catch the message boxes and
 * the opened folders.
 */
#include "app/runtime/CrashHandler.h"

#include "support/TestSupport.h"
#include "support/UrlRecorder.h"
#include "toolbox/logger/Logger.h"
#include "toolbox/platform/ThreadSignalStack.h"
#include "toolbox/qt/ui/LongOperation.h"
#include "toolbox/qt/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GTEST_SKIP returns from the function it stands in, so this belongs in the test body, before the
// first EXPECT_EXIT; in a helper it would leave only the helper.
#define SKIP_UNDER_SANITIZERS() GTEST_SKIP() << "the sanitizer handles the fatal signals itself"
#else
// An expression without effect, so that the semicolon after the macro still ends a statement.
#define SKIP_UNDER_SANITIZERS() (void)0
#endif

namespace {

namespace message_box = toolbox::qt::ui::message_box;

// A file that is missing or can't be opened gives the same empty array as an empty file, so a
// comparison with expected bytes fails there without a separate check.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly truncates, so a second call for the same path replaces the content. The file is closed
// by the destructor, before the caller goes on to read it.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What a relaunched program saw: its arguments, its blocked signals and the files it holds open.
struct Relaunch
{
    // In the order given, without the program's own name, because "$@" in the script starts at the
    // first argument.
    QStringList arguments;
    // The hex digits of the SigBlk line in the process's status file, one bit per signal; all
    // zeros means that no signal is blocked.
    QByteArray blocked;
    // Link targets as readlink prints them: a path for a regular file, a made-up name such as
    // pipe:[123] for a pipe.
    QStringList openFiles;
};

// A scratch folder with a dump folder, a log and a relaunch target that records what it was
// started with, one record per start.
class CrashScene
{
public:
    // Makes the records folder but not the dump folder, so a dump found there also shows that
    // set-up creates the folder itself.
    CrashScene()
    {
        EXPECT_TRUE(m_scratch.isValid());
        EXPECT_TRUE(QDir().mkpath(records()));
        QFile script(stub());
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        // The record is written under a .part name and renamed to .rec once it is complete, so a
        // reader that lists *.rec can't meet half a record. Both names hold the shell's process
        // id, $$, which keeps several starts apart. arg() fills in %1, the records folder; the %s
        // marks are left for the shell's printf.
        script.write(QStringLiteral("#!/bin/sh\n"
                                  "{\n"
                                  // The mask is read with builtins: the shell blocks every
                                  // signal while it starts a command.
                                  "  while read -r key value; do\n"
                                  "    [ \"$key\" = SigBlk: ] && printf 'SigBlk: %s\\n' \"$value\"\n"
                                  "  done < /proc/$$/status\n"
                                  "  for a in \"$@\"; do printf 'argument %s\\n' \"$a\"; done\n"
                                  "  for f in /proc/$$/fd/*; do printf 'open %s\\n' \"$(readlink \"$f\")\"; done\n"
                                  "} > '%1/'$$.part && mv '%1/'$$.part '%1/'$$.rec\n")
                       .arg(records())
                       .toUtf8());
        // Closing flushes the script and has to come before any start: Linux refuses to execute a
        // file that is still open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString path(const QString& name) const { return m_scratch.filePath(name); }
    QString dumps() const { return path("dumps"); }
    QString records() const { return path("records"); }
    QString stub() const { return path("relaunch.sh"); }
    QString log() const { return path("stubcraft.txt"); }

    // Returns full paths. A folder that doesn't exist gives an empty list, just as one without
    // dumps does.
    QStringList dumpFiles(const QString& folder) const
    {
        QStringList found;
        for (const QString& name : QDir(folder).entryList({"*.dmp"}, QDir::Files))
            found << folder + "/" + name;
        return found;
    }

    // Reads the folder afresh on each call, so it can be polled. The list is sorted by file name,
    // that is by process id as text, and says nothing about which start came first.
    QList<Relaunch> relaunches() const
    {
        QList<Relaunch> found;
        for (const QString& name : QDir(records()).entryList({"*.rec"}, QDir::Files)) {
            Relaunch relaunch;
            for (const QByteArray& line : fileBytes(records() + "/" + name).split('\n')) {
                // The offsets are the lengths of the prefixes: 9 for "argument ", 7 for "SigBlk:"
                // and 5 for "open ". trimmed() then takes off the blank after the colon. The empty
                // piece behind the last newline matches none of them and is passed over.
                if (line.startsWith("argument "))
                    relaunch.arguments << QString::fromUtf8(line.mid(9));
                else if (line.startsWith("SigBlk:"))
                    relaunch.blocked = line.mid(7).trimmed();
                else if (line.startsWith("open "))
                    relaunch.openFiles << QString::fromUtf8(line.mid(5));
            }
            found << relaunch;
        }
        return found;
    }

    // The relaunched program runs detached; wait for the records it writes.
    QList<Relaunch> waitForRelaunches(int count, int settleMs = 0) const
    {
        // Ends as soon as enough records are there. Running out of time isn't reported here, so
        // the caller has to check the size of the list.
        testsupport::waitUntil([&] { return relaunches().size() >= count; }, 10000);
        // Looks for one relaunch too many: this wait runs its full length unless an extra record
        // turns up. Without it, a duplicate that starts a little later would go unseen.
        if (settleMs > 0)
            testsupport::waitUntil([&] { return relaunches().size() > count; }, settleMs);
        return relaunches();
    }

private:
    // Deleted with its content by the destructor. A child leaves through _Exit or a signal, and
    // neither runs destructors, so the files are still there when the parent looks for them.
    QTemporaryDir m_scratch;
};

// Meant to run out of stack.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winfinite-recursion"
__attribute__((noinline)) int overflow(int depth)
{
    // volatile keeps the array in the frame, and the addition after the call keeps the recursion
    // from being turned into a loop, which would never use up the stack. At 4096 bytes or more a
    // call, a stack of 8 MiB is gone after at most 8388608 / 4096 = 2048 calls.
    volatile char frame[4096];
    frame[0] = char(depth);
    return overflow(depth + 1) + frame[0];
}
#pragma GCC diagnostic pop

// "segv" and "overflow" touch memory they may not, while "fpe", "bus" and "ill" only send the
// signal to the calling thread. An unknown kind returns normally: the child then reaches its
// _Exit(4) and the test fails, except on a long operation, where crashOn() would wait for ever.
void crash(const std::string& kind)
{
    if (kind == "segv") {
        // The volatile target keeps the store from being dropped as one whose value is never read.
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    } else if (kind == "overflow") {
        overflow(0);
    } else if (kind == "abort") {
        std::abort();
    } else if (kind == "fpe") {
        std::raise(SIGFPE);
    } else if (kind == "bus") {
        std::raise(SIGBUS);
    } else if (kind == "ill") {
        std::raise(SIGILL);
    }
}

// The order matters: DumpRelaunchAndReraise uses the value as an index into its list of thread
// names.
enum class Thread { main, stdThread, qThread, longOperation };

// Crashes on a thread of the given kind, started the way the program starts its threads.
void crashOn(Thread thread, const std::string& kind)
{
    switch (thread) {
    case Thread::main:
        crash(kind);
        break;
    case Thread::stdThread: {
        // An alternate signal stack belongs to one thread, so the worker has to set up its own
        // before it crashes. After an overflow the normal stack has no room left for a handler,
        // and without the other one the process would die with no dump.
        std::thread worker([kind] {
            toolbox::platform::ensureThreadSignalStack();
            crash(kind);
        });
        worker.join();
        break;
    }
    case Thread::qThread: {
        // Needs its own signal stack for the same reason as the std::thread. create() doesn't
        // start the thread, and the object is not deleted because the crash ends the process
        // during wait().
        QThread* worker = QThread::create([kind] {
            toolbox::platform::ensureThreadSignalStack();
            crash(kind);
        });
        worker->start();
        worker->wait();
        break;
    }
    case Thread::longOperation: {
        // The body doesn't call ensureThreadSignalStack(), so the overflow case gets its dump only
        // if the operation has already given its thread a signal stack.
        auto* operation = new toolbox::qt::ui::LongOperation(
            [kind](toolbox::qt::ui::LongOperation*) {
                crash(kind);
                return toolbox::qt::ui::LongOperation::ResultPtr();
            },
            "crash", false);
        operation->start();
        // The main thread has to stay here: if it returned, the child could reach _Exit(4) before
        // the operation crashes. pause() comes back after a handled signal, hence the loop.
        for (;;)
            ::pause();
    }
    }
}

// The dump is whole (it reaches its last line) and its backtrace holds return addresses only,
// each inside an executable mapping of the memory map it carries.
void expectWholeDump(const QByteArray& text, int signal, const char* name)
{
    // For SIGSEGV, which is 11 on Linux, the second line reads "signal: 11 (SIGSEGV)".
    EXPECT_TRUE(text.startsWith("Stubcraft crash dump\nsignal: " + QByteArray::number(signal) + " (" +
                                name + ")\n"))
        << text.left(200).toStdString();
    // The leading newline makes each label match only at the start of a line.
    for (const char* part : {"\nfault address: 0x", "\nthread: ", "\nmemory map:\n", "\nbacktrace:\n"})
        EXPECT_TRUE(text.contains(part)) << part;
    EXPECT_TRUE(text.endsWith("\nend of dump\n")) << text.right(200).toStdString();

    const int mapAt = text.indexOf("\nmemory map:\n");
    const int traceAt = text.indexOf("\nbacktrace:\n");
    // The slices below need both positions in this order. A failed ASSERT leaves this function
    // only; the calling test goes on with its own checks.
    ASSERT_TRUE(mapAt >= 0 && traceAt > mapAt);
    std::vector<std::pair<qulonglong, qulonglong>> executable;
    // 13 is the length of the "memory map:" label with its two newlines; for the "backtrace:"
    // label further down it is 12.
    for (const QByteArray& line : text.mid(mapAt + 13, traceAt - mapAt - 13).split('\n')) {
        // A line starts with an address range and its permissions. "1000-3000 r-xp" gives the pair
        // (0x1000, 0x3000), while an r--p line is left out. The end is exclusive: 0x2fff lies
        // inside, 0x3000 does not.
        const QList<QByteArray> fields = line.simplified().split(' ');
        const QList<QByteArray> range = fields.value(0).split('-');
        if (fields.size() >= 2 && range.size() == 2 && fields[1].contains('x'))
            executable.emplace_back(range[0].toULongLong(nullptr, 16), range[1].toULongLong(nullptr, 16));
    }
    const QList<QByteArray> frames = text.mid(traceAt + 12).split('\n');
    int count = 0;
    for (const QByteArray& line : frames) {
        // A blank line has to close the backtrace; without it the loop would go on to "end of
        // dump" and fail the check of the frame number.
        if (line.isEmpty())
            break;
        SCOPED_TRACE(line.toStdString());
        // Frames count up from #0 without a gap, so a lost or doubled line fails here.
        ASSERT_TRUE(line.startsWith("#" + QByteArray::number(count) + " 0x"));
        bool ok = false;
        // Skips the three characters of " 0x" and converts the rest of the line. Any text behind
        // the address, such as a symbol name, makes ok false.
        const qulonglong address = line.mid(line.indexOf(" 0x") + 3).toULongLong(&ok, 16);
        ASSERT_TRUE(ok);
        bool mapped = false;
        for (const auto& range : executable)
            mapped = mapped || (address >= range.first && address < range.second);
        EXPECT_TRUE(mapped);
        ++count;
    }
    // The loop accepts an empty backtrace, so the number of frames needs its own check.
    EXPECT_GE(count, 3);
}

// What the crash message for `dump` shows (every box answered with its first button) and which
// folders it opens.
struct CrashMessage
{
    QList<message_box::sRequest> boxes;
    QList<QUrl> opened;
};

CrashMessage showCrashMessage(const QString& dump)
{
    UrlRecorder urls;
    // File URLs now go to the recorder's "open" slot, so no file manager starts during the test.
    QDesktopServices::setUrlHandler("file", &urls, "open");
    CrashMessage shown;
    message_box::setAnswerHook([&shown](const message_box::sRequest& request) {
        shown.boxes << request;
        return 0;
    });
    BreakpadLib::ShowErrorMessage(dump, "Stubcraft", "stubcraft.txt", "help@example.org");
    // The hook and the URL handler are process-wide and refer to locals of this function, so both
    // are removed before it returns.
    message_box::setAnswerHook(nullptr);
    QDesktopServices::unsetUrlHandler("file");
    shown.opened = urls.opened;
    return shown;
}

} // namespace

// Each crash runs in a child process: the dump is written, the relaunch runs with its path and a
// clear signal mask, without the crashed run's log open, and the child still dies of its signal.
// Threads other than the one that installed the handler overflow their stacks too.
TEST(CrashHandler, DumpRelaunchAndReraise)
{
    SKIP_UNDER_SANITIZERS();
    const struct
    {
        const char* how;
        Thread thread;
        int signal;
        const char* name;
    } cases[] = {
        {"segv", Thread::main, SIGSEGV, "SIGSEGV"},
        {"overflow", Thread::main, SIGSEGV, "SIGSEGV"},
        {"abort", Thread::main, SIGABRT, "SIGABRT"},
        {"fpe", Thread::main, SIGFPE, "SIGFPE"},
        {"bus", Thread::main, SIGBUS, "SIGBUS"},
        {"ill", Thread::main, SIGILL, "SIGILL"},
        {"overflow", Thread::stdThread, SIGSEGV, "SIGSEGV"},
        {"overflow", Thread::qThread, SIGSEGV, "SIGSEGV"},
        {"overflow", Thread::longOperation, SIGSEGV, "SIGSEGV"},
        {"segv", Thread::stdThread, SIGSEGV, "SIGSEGV"},
    };
    for (const auto& c : cases) {
        const char* threadNames[] = {"the main thread", "a std::thread", "a QThread", "a long operation"};
        SCOPED_TRACE(std::string(c.how) + " on " + threadNames[int(c.thread)]);
        // A new scene for each case, so that its counts of dumps and relaunches start from zero.
        CrashScene scene;

        // The log line is written before the crash so that the log is in use when the relaunch
        // happens; otherwise the check of the open files below would prove little. Exit code 3
        // means that set-up was refused and 4 that the crash did not end the process. Neither
        // counts as killed by a signal, so both fail the test.
        EXPECT_EXIT(
            {
                toolbox::logger::instance().set_log_path(QFile::encodeName(scene.log()).toStdString());
                TOOLBOX_LOG_INFO << "before the crash";
                BreakpadLib::setRelaunchProgram(scene.stub());
                if (!BreakpadLib::SetupHandler(scene.dumps()))
                    std::_Exit(3);
                crashOn(c.thread, c.how);
                std::_Exit(4);
            },
            ::testing::KilledBySignal(c.signal), "");

        const QStringList found = scene.dumpFiles(scene.dumps());
        ASSERT_EQ(found.size(), 1);
        const QString dump = found.front();
        expectWholeDump(fileBytes(dump), c.signal, c.name);
        EXPECT_EQ(QFile::permissions(dump) & (QFile::ReadOther | QFile::ReadGroup), 0);

        const QList<Relaunch> relaunches = scene.waitForRelaunches(1);
        ASSERT_EQ(relaunches.size(), 1);
        EXPECT_EQ(relaunches.front().arguments, QStringList {"--crashdump=" + dump});
        // A blocked-signal mask survives fork and exec, and a signal is normally blocked while its
        // own handler runs. Sixteen zeros show that the mask was cleared before the script
        // started.
        EXPECT_EQ(relaunches.front().blocked, "0000000000000000");
        // An open descriptor also survives exec unless it is closed or marked close-on-exec.
        EXPECT_FALSE(relaunches.front().openFiles.contains(scene.log()))
            << relaunches.front().openFiles.join(", ").toStdString();
    }
}

// Two threads that fault at the same moment: the first writes the whole dump and relaunches
// once, the second waits for the process to end.
TEST(CrashHandler, TwoThreadsFaultingTogetherLeaveOneWholeDumpAndOneRelaunch)
{
    SKIP_UNDER_SANITIZERS();
    // Which thread gets to the handler first varies, so the race is run five times.
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        CrashScene scene;

        // The main thread sets go only after both workers have counted themselves ready, so that
        // their faults fall close together. If the second fault ended the process at once, the
        // first thread's dump would be cut short and fail expectWholeDump().
        EXPECT_EXIT(
            {
                BreakpadLib::setRelaunchProgram(scene.stub());
                if (!BreakpadLib::SetupHandler(scene.dumps()))
                    std::_Exit(3);
                std::atomic<int> ready {0};
                std::atomic<bool> go {false};
                const auto body = [&] {
                    toolbox::platform::ensureThreadSignalStack();
                    ++ready;
                    // Spins instead of blocking, since waking a blocked thread would add a delay
                    // and pull the two faults apart.
                    while (!go.load())
                        ;
                    crash("segv");
                };
                std::thread first(body);
                std::thread second(body);
                while (ready.load() < 2)
                    ;
                go = true;
                first.join();
                second.join();
                std::_Exit(4);
            },
            ::testing::KilledBySignal(SIGSEGV), "");

        const QStringList found = scene.dumpFiles(scene.dumps());
        ASSERT_EQ(found.size(), 1);
        expectWholeDump(fileBytes(found.front()), SIGSEGV, "SIGSEGV");
        // Waits a further 300 ms after the first record, in case the other thread has started a
        // relaunch too.
        EXPECT_EQ(scene.waitForRelaunches(1, 300).size(), 1);
    }
}

// A dump folder under a shared temporary folder that is not the user's own is refused: no
// handler, nothing written where the planted name leads.
TEST(CrashHandler, PlantedDumpFolderIsRefused)
{
    SKIP_UNDER_SANITIZERS();
    const struct
    {
        const char* name;
        const char* folder;
        // Runs in the parent before the child starts. False means that the trap could not be laid,
        // which fails the test instead of letting it pass for the wrong reason.
        std::function<bool(const QString& tmp, const QString& victim)> plant;
    } cases[] = {
        {"a link to another folder", "Stubcraft",
         [](const QString& tmp, const QString& victim) {
             // QFile::link() takes the target first and the name of the new link second.
             return QFile::link(victim, tmp + "/Stubcraft");
         }},
        {"a link above the dump folder", "Stubcraft/dumps",
         [](const QString& tmp, const QString& victim) {
             // Here the link is the parent of the dump folder. A check of the last path component
             // alone would miss it, and "dumps" would be created inside the victim folder.
             return QFile::link(victim, tmp + "/Stubcraft");
         }},
        {"a file", "Stubcraft",
         [](const QString& tmp, const QString&) { return writeBytes(tmp + "/Stubcraft", "x"); }},
        {"another user's folder", "Stubcraft",
         [](const QString& tmp, const QString&) {
             // The case runs as root, so giving the folder to an id other than 0 makes it another
             // user's.
             const QByteArray path = QFile::encodeName(tmp + "/Stubcraft");
             return ::mkdir(path.constData(), 0777) == 0 && ::chown(path.constData(), 65534, 65534) == 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "another user's folder" && ::getuid() != 0)
            continue; // only root can give a folder away
        CrashScene scene;
        const QString tmp = scene.path("tmp");
        const QString victim = scene.path("victim");
        ASSERT_TRUE(QDir().mkpath(tmp) && QDir().mkpath(victim));
        ASSERT_TRUE(c.plant(tmp, victim));

        // Qt takes its temporary folder from TMPDIR, and the folder names in the table are
        // relative, so they lead to the planted entry. The relaunch program is set although set-up
        // must fail: the crash then has to end the child by the plain signal, with no relaunch.
        EXPECT_EXIT(
            {
                ::setenv("TMPDIR", QFile::encodeName(tmp).constData(), 1);
                BreakpadLib::setRelaunchProgram(scene.stub());
                if (BreakpadLib::SetupHandler(c.folder) || !BreakpadLib::dumpFolder().isEmpty())
                    std::_Exit(3);
                crash("segv");
                std::_Exit(4);
            },
            ::testing::KilledBySignal(SIGSEGV), "");
        // QDir::System adds special files such as FIFOs and broken links, which a plain listing
        // leaves out.
        EXPECT_TRUE(QDir(victim).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).isEmpty());
        EXPECT_TRUE(scene.relaunches().isEmpty());
    }
}

// The dump folder is opened once: a link put in its place after set-up does not redirect the
// dump.
TEST(CrashHandler, DumpGoesToTheFolderOpenedAtSetUp)
{
    SKIP_UNDER_SANITIZERS();
    CrashScene scene;
    const QString moved = scene.path("moved");
    const QString victim = scene.path("victim");
    ASSERT_TRUE(QDir().mkpath(victim));

    // The rename has to come before the link, because QFile::link() doesn't replace an existing
    // name. A descriptor opened at set-up follows the folder to its new name, while a dump created
    // by path would go through the link into the victim folder. If any of the steps fails, the
    // child exits with 3.
    EXPECT_EXIT(
        {
            BreakpadLib::setRelaunchProgram(scene.stub());
            if (!BreakpadLib::SetupHandler(scene.dumps()) || !QDir().rename(scene.dumps(), moved)
                || !QFile::link(victim, scene.dumps())) {
                std::_Exit(3);
            }
            crash("segv");
            std::_Exit(4);
        },
        ::testing::KilledBySignal(SIGSEGV), "");

    EXPECT_EQ(scene.dumpFiles(moved).size(), 1);
    EXPECT_TRUE(scene.dumpFiles(victim).isEmpty());
    EXPECT_EQ(scene.waitForRelaunches(1).size(), 1);
}

TEST(CrashHandler, RelativeFolderLiesInTheTemporaryFolderAndIsSetOnce)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString base = scratch.path();
    // A failed EXPECT in the child would not count in the parent, so the conditions are folded
    // into the exit code. The second call must return false and leave the first folder in force.
    EXPECT_EXIT(
        {
            ::setenv("TMPDIR", QFile::encodeName(base).constData(), 1);
            const bool first = BreakpadLib::SetupHandler("Stubcraft");
            const bool second = BreakpadLib::SetupHandler("Other");
            const bool ok = first && !second && BreakpadLib::dumpFolder() == base + "/Stubcraft"
                            && (QFile::permissions(base + "/Stubcraft") & QFile::ReadOther) == 0;
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // The set-up took place in the child's own memory and leaves the parent's state untouched.
    EXPECT_TRUE(BreakpadLib::dumpFolder().isEmpty()) << "the test process has no handler";
}

TEST(CrashHandler, ShowErrorMessageCopiesTheLogAndNamesTheFiles)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(writeBytes(folder.filePath("stubcraft.txt"), "log of the crashed run"));
    ASSERT_TRUE(writeBytes(folder.filePath("1a2b-3c.dmp"), "Stubcraft crash dump\n"));
    const QString dump = folder.filePath("1a2b-3c.dmp");
    const CrashMessage shown = showCrashMessage(dump);

    // The copy is named after the dump: 1a2b-3c.dmp gives 1a2b-3c_log.txt.
    EXPECT_EQ(fileBytes(folder.filePath("1a2b-3c_log.txt")), "log of the crashed run");
    EXPECT_EQ(shown.opened, QList<QUrl>({QUrl::fromLocalFile(folder.path())}));
    ASSERT_EQ(shown.boxes.size(), 1);
    EXPECT_EQ(shown.boxes.front().title, "Fatal Error");
    EXPECT_EQ(shown.boxes.front().text, "Something went wrong and Stubcraft has crashed.");
    EXPECT_EQ(shown.boxes.front().informativeText,
              "Please open the folder:\n\n" + folder.path() +
                  "\n\nThen send the following files to help@example.org:\n\n"
                  "1a2b-3c.dmp\n1a2b-3c_log.txt\n\nSorry about that.");

    // A second report keeps the first copy.
    ASSERT_TRUE(writeBytes(folder.filePath("stubcraft.txt"), "a newer log"));
    showCrashMessage(dump);
    EXPECT_EQ(fileBytes(folder.filePath("1a2b-3c_log.txt")), "log of the crashed run");
}

// The report screen names only what the crashed run left, and copies only the user's own
// regular log file: a planted link, FIFO, folder or another user's file is neither read nor
// written through, and never blocks the screen.
TEST(CrashHandler, ShowErrorMessageNamesOnlyTheUsersOwnFiles)
{
    const auto link = [](const QString& target, const QString& name) { return QFile::link(target, name); };
    const struct
    {
        const char* name;
        // Whether the test writes a regular id.dmp before plant runs. The case that plants a link
        // under that name needs false, as the link can't replace an existing file.
        bool dump;
        std::function<bool(const QString& folder, const QString& secret)> plant;
        // The file names the box must list, in this order. An empty list stands for the other
        // text, which says that no report could be written.
        QStringList listed;
    } cases[] = {
        {"the dump and the log", true,
         [](const QString& folder, const QString&) { return writeBytes(folder + "/stubcraft.txt", "log"); },
         {"id.dmp", "id_log.txt"}},
        {"no dump was written", false,
         [](const QString& folder, const QString&) { return writeBytes(folder + "/stubcraft.txt", "log"); },
         {"id_log.txt"}},
        {"neither", false, [](const QString&, const QString&) { return true; }, {}},
        {"the dump is a link", false,
         [&](const QString& folder, const QString& secret) {
             return link(secret, folder + "/id.dmp") && writeBytes(folder + "/stubcraft.txt", "log");
         },
         {"id_log.txt"}},
        {"the log is a link", true,
         [&](const QString& folder, const QString& secret) { return link(secret, folder + "/stubcraft.txt"); },
         {"id.dmp"}},
        {"the log is a FIFO", true,
         [](const QString& folder, const QString&) {
             // A plain open of a FIFO for reading waits until a writer appears, so a log opened
             // without care would hang the test here.
             return ::mkfifo(QFile::encodeName(folder + "/stubcraft.txt").constData(), 0600) == 0;
         },
         {"id.dmp"}},
        {"the log is a folder", true,
         [](const QString& folder, const QString&) { return QDir(folder).mkdir("stubcraft.txt"); },
         {"id.dmp"}},
        {"the log's copy is a link", true,
         [&](const QString& folder, const QString& secret) {
             // The log itself is in order; the trap is at the destination, where a copy that
             // follows links would overwrite the secret file.
             return writeBytes(folder + "/stubcraft.txt", "log") && link(secret, folder + "/id_log.txt");
         },
         {"id.dmp"}},
        {"the log is another user's", true,
         [](const QString& folder, const QString&) {
             return writeBytes(folder + "/stubcraft.txt", "log")
                    && ::chown(QFile::encodeName(folder + "/stubcraft.txt").constData(), 65534, 65534) == 0;
         },
         {"id.dmp"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "the log is another user's" && ::getuid() != 0)
            continue; // only root can give a file away
        QTemporaryDir scratch;
        ASSERT_TRUE(scratch.isValid());
        const QString folder = scratch.filePath("dumps");
        const QString secret = scratch.filePath("secret.txt");
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(writeBytes(secret, "not the log"));
        if (c.dump) {
            ASSERT_TRUE(writeBytes(folder + "/id.dmp", "Stubcraft crash dump\n"));
        }
        ASSERT_TRUE(c.plant(folder, secret));

        const QList<message_box::sRequest> shown = showCrashMessage(folder + "/id.dmp").boxes;
        ASSERT_EQ(shown.size(), 1);
        const QString expected =
            c.listed.isEmpty()
                ? QString("No crash report could be written. Please tell help@example.org what "
                          "happened.\n\nSorry about that.")
                : "Please open the folder:\n\n" + folder +
                      "\n\nThen send the following files to help@example.org:\n\n" +
                      c.listed.join('\n') + "\n\nSorry about that.";
        EXPECT_EQ(shown.front().informativeText, expected);
        EXPECT_EQ(fileBytes(secret), "not the log");
        const QFileInfo copy(folder + "/id_log.txt");
        if (c.listed.contains("id_log.txt")) {
            EXPECT_EQ(fileBytes(copy.filePath()), "log");
        } else {
            // isFile() follows links, so the planted link to the secret file counts as a file too.
            // The second condition lets that link stay and forbids only a real copy.
            EXPECT_FALSE(copy.isFile() && !copy.isSymLink());
        }
        // Names that start with a dot are listed only with QDir::Hidden. A match would be a partly
        // made copy left behind.
        const QStringList leftovers = QDir(folder).entryList({".id_log.txt.*"}, QDir::AllEntries | QDir::Hidden);
        EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(", ").toStdString();
    }
}
