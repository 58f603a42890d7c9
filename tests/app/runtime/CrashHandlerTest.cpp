#include "app/runtime/CrashHandler.h"

#include "UrlRecorder.h"
#include "support/TestSupport.h"
#include "toolbox/qt/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <csignal>
#include <cstdlib>

namespace {

namespace message_box = toolbox::qt::ui::message_box;

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A relaunch target that records its arguments.
QString writeStub(const QString& folder, const QString& record)
{
    const QString path = folder + "/relaunch.sh";
    QFile stub(path);
    EXPECT_TRUE(stub.open(QIODevice::WriteOnly));
    stub.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.part' && mv '%1.part' '%1'\n")
                   .arg(record)
                   .toUtf8());
    stub.close();
    stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Meant to run out of stack.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winfinite-recursion"
__attribute__((noinline)) int overflow(int depth)
{
    volatile char frame[4096];
    frame[0] = char(depth);
    return overflow(depth + 1) + frame[0];
}
#pragma GCC diagnostic pop

void crash(const char* how)
{
    const std::string kind = how;
    if (kind == "segv") {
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

} // namespace

// Each crash runs in a child process: the dump is written, the relaunch runs with its path and
// the child still dies of its signal.
TEST(CrashHandler, DumpRelaunchAndReraise)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer handles the fatal signals itself";
#endif
    const struct
    {
        const char* how;
        int signal;
        const char* name;
    } cases[] = {
        {"segv", SIGSEGV, "SIGSEGV"}, {"overflow", SIGSEGV, "SIGSEGV"}, {"abort", SIGABRT, "SIGABRT"},
        {"fpe", SIGFPE, "SIGFPE"},    {"bus", SIGBUS, "SIGBUS"},       {"ill", SIGILL, "SIGILL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        QTemporaryDir scratch;
        ASSERT_TRUE(scratch.isValid());
        const QString dumps = scratch.filePath("dumps");
        const QString record = scratch.filePath("relaunched.txt");
        const QString stub = writeStub(scratch.path(), record);

        EXPECT_EXIT(
            {
                BreakpadLib::setRelaunchProgram(stub);
                if (!BreakpadLib::SetupHandler(dumps))
                    std::_Exit(3);
                crash(c.how);
                std::_Exit(4);
            },
            ::testing::KilledBySignal(c.signal), "");

        const QStringList found = QDir(dumps).entryList({"*.dmp"}, QDir::Files);
        ASSERT_EQ(found.size(), 1);
        const QString dump = dumps + "/" + found.front();
        const QByteArray text = fileBytes(dump);
        EXPECT_TRUE(text.startsWith("Stubcraft crash dump\nsignal: " + QByteArray::number(c.signal) +
                                    " (" + c.name + ")\n"))
            << text.left(200).toStdString();
        for (const char* part : {"\nfault address: 0x", "\nthread: ", "\nbacktrace:\n", "\nmemory map:\n"})
            EXPECT_TRUE(text.contains(part)) << part;
        EXPECT_EQ(QFile::permissions(dump) & (QFile::ReadOther | QFile::ReadGroup), 0);

        ASSERT_TRUE(testsupport::waitUntil([&] { return QFile::exists(record); }, 10000));
        EXPECT_EQ(fileBytes(record), "--crashdump=" + QFile::encodeName(dump) + "\n");
    }
}

TEST(CrashHandler, RelativeFolderLiesInTheTemporaryFolderAndIsSetOnce)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString base = scratch.path();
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
    EXPECT_TRUE(BreakpadLib::dumpFolder().isEmpty()) << "the test process has no handler";
}

TEST(CrashHandler, ShowErrorMessageCopiesTheLogAndNamesTheFiles)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    {
        QFile log(folder.filePath("stubcraft.txt"));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write("log of the crashed run");
    }
    UrlRecorder urls;
    QDesktopServices::setUrlHandler("file", &urls, "open");
    QList<message_box::sRequest> shown;
    message_box::setAnswerHook([&shown](const message_box::sRequest& request) {
        shown << request;
        return 0;
    });

    const QString dump = folder.filePath("1a2b-3c.dmp");
    BreakpadLib::ShowErrorMessage(dump, "Stubcraft", "stubcraft.txt", "help@example.org");

    message_box::setAnswerHook(nullptr);
    QDesktopServices::unsetUrlHandler("file");

    EXPECT_EQ(fileBytes(folder.filePath("1a2b-3c_log.txt")), "log of the crashed run");
    EXPECT_EQ(urls.opened, QList<QUrl>({QUrl::fromLocalFile(folder.path())}));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.front().title, "Fatal Error");
    EXPECT_EQ(shown.front().text, "Something went wrong and Stubcraft has crashed.");
    EXPECT_EQ(shown.front().informativeText,
              "Please open the folder:\n\n" + folder.path() +
                  "\n\nThen send the following files to help@example.org:\n\n"
                  "1a2b-3c.dmp\n1a2b-3c_log.txt\n\nSorry about that.");

    // A second report keeps the first copy.
    {
        QFile log(folder.filePath("stubcraft.txt"));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write("a newer log");
    }
    message_box::setAnswerHook([](const message_box::sRequest&) { return 0; });
    QDesktopServices::setUrlHandler("file", &urls, "open");
    BreakpadLib::ShowErrorMessage(dump, "Stubcraft", "stubcraft.txt", "help@example.org");
    QDesktopServices::unsetUrlHandler("file");
    message_box::setAnswerHook(nullptr);
    EXPECT_EQ(fileBytes(folder.filePath("1a2b-3c_log.txt")), "log of the crashed run");
}

