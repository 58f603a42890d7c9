// The writers' page content files: unnamed, private, in the program's temporary folder ($TMPDIR),
// and when that folder cannot take them the error names it and the system's reason.
#include "pdf/backend/TemporaryFile.h"

#include "WriterFixtures.h"
#include "pdf/IPDFOStream.h"
#include "pdf/backend/Library.h"
#include "support/ScopedEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using writerfixtures::deviceColor;

namespace {

// Open files of this process that have no name any more, by the folder they were made in.
QStringList unnamedFilesIn(const QString& folder)
{
    QStringList found;
    for (const QFileInfo& entry : QDir("/proc/self/fd").entryInfoList(QDir::System | QDir::Files)) {
        const QString target = entry.symLinkTarget();
        if (target.endsWith(QLatin1String(" (deleted)")) && QFileInfo(target).absolutePath() == folder)
            found << entry.filePath();
    }
    return found;
}

// Pages whose content hardly compresses, until the writer throws or `pages` are written; the
// error's text, or an empty text.
std::string writeUntilFull(pdf::IPDFOStream& writer, int pages)
{
    std::mt19937 random(39);
    std::uniform_real_distribution<double> coordinate(0, 400);
    try {
        for (int page = 0; page < pages; ++page) {
            writer.beginPage({0, 0, 400, 400}, pdf::eRotation::Rotate0);
            pdf::OStreamPathParams path;
            path.color = deviceColor("DeviceGray", {0});
            for (int i = 0; i < 400; ++i)
                path.elements.push_back({i == 0 ? 0 : 1, coordinate(random), coordinate(random)});
            writer.addPath(path);
            writer.endPage();
        }
        writer.finalizeAndReturnDocument();
    } catch (const std::exception& e) {
        return e.what();
    }
    return std::string();
}

enum class Limit
{
    FullFolder, // a 64 KiB tmpfs
    NoInodes,   // a tmpfs that takes no more files
    FileSize,   // the process may not grow a file beyond 64 KiB
};

constexpr int kCannotLimit = 77;

// Runs `work` in a child process with TMPDIR a folder of that limit; returns what `work` returned
// there. `skipped` is set (and the reason returned) when the limit cannot be made here: a tmpfs
// needs a mount namespace of its own, which an unprivileged container refuses.
std::string inLimitedChild(Limit limit, const QString& folder, const std::function<std::string()>& work, bool* skipped)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return std::string("no pipe: ") + std::strerror(errno);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        std::string answer;
        int code = 0;
        if (limit == Limit::FileSize) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit bytes{64 * 1024, 64 * 1024};
            ::setrlimit(RLIMIT_FSIZE, &bytes);
        } else {
            // The tmpfs lives in this process's own mount namespace and goes with it.
            const std::string options = limit == Limit::FullFolder ? "size=64k,mode=0700" : "nr_inodes=1,mode=0700";
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                || ::mount("stubcraft-test", folder.toLocal8Bit().constData(), "tmpfs", 0, options.c_str()) != 0) {
                answer = std::string("cannot mount a small tmpfs here: ") + std::strerror(errno);
                code = kCannotLimit;
            }
        }
        if (code == 0) {
            ::setenv("TMPDIR", folder.toLocal8Bit().constData(), 1);
            answer = work();
        }
        [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], answer.data(), answer.size());
        ::_exit(code);
    }
    ::close(pipeEnds[1]);
    std::string answer;
    char buffer[512];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, std::size_t(got));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    *skipped = WIFEXITED(status) && WEXITSTATUS(status) == kCannotLimit;
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && !*skipped))
        return "the child process ended abnormally";
    return answer;
}

struct LimitCase
{
    const char* label;
    Limit limit;
    bool inMemory;
    // What the error says after "... in '<folder>': ".
    const char* reason;
    bool creating;
};

class TemporaryFileLimits : public testing::TestWithParam<LimitCase>
{
};

} // namespace

TEST(TemporaryFile, MadeUnnamedAndPrivateInTheProgramsTemporaryFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    testsupport::ScopedEnv tmpdir("TMPDIR", folder.toStdString());
    for (const bool inMemory : {true, false}) {
        SCOPED_TRACE(inMemory ? "memory" : "file");
        // The memory run keeps its page content in one file; a file run also keeps its pages in one.
        auto writer = pdf::backend::Library().createOStream(inMemory ? "MEMORY" : dir.filePath("out.pdf").toStdString());
        const QStringList files = unnamedFilesIn(folder);
        EXPECT_EQ(files.size(), inMemory ? 1 : 2);
        for (const QString& file : files) {
            struct stat st {};
            ASSERT_EQ(::stat(file.toLocal8Bit().constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0600u) << file.toStdString();
        }
        EXPECT_EQ(writeUntilFull(*writer, 3), "");
        // Nothing with a name is left in the folder but the output.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  inMemory ? QStringList() : QStringList{"out.pdf"});
        writer.reset();
        EXPECT_EQ(unnamedFilesIn(folder), QStringList()) << "the page files go with the writer";
    }

    // Named directly, a folder that is not there.
    try {
        pdf::backend::TemporaryFile file(dir.filePath("missing").toStdString());
        ADD_FAILURE() << "made a file in a missing folder";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create a temporary file for the page content in '"
                                             + dir.filePath("missing").toStdString() + "': No such file or directory.");
    }
}

TEST_P(TemporaryFileLimits, TheErrorNamesTheFolderAndTheReason)
{
    const LimitCase& c = GetParam();
    QTemporaryDir output;
    QTemporaryDir limited;
    ASSERT_TRUE(output.isValid() && limited.isValid());
    const QString folder = limited.path();
    const std::string target = c.inMemory ? "MEMORY" : output.filePath("out.pdf").toStdString();
    bool skipped = false;
    const std::string error = inLimitedChild(
        c.limit, folder,
        [&] {
            std::shared_ptr<pdf::IPDFOStream> writer;
            try {
                writer = pdf::backend::Library().createOStream(target);
            } catch (const std::exception& e) {
                return std::string(e.what());
            }
            if (c.creating)
                return std::string("the writer was made");
            const std::string first = writeUntilFull(*writer, 1000);
            if (c.inMemory)
                return first;
            // Pages of a file run taken before the failed write are lost with it: the page tried
            // again fails the same way, not into a file with a hole.
            std::string again = "ended after all";
            try {
                writer->endPage();
            } catch (const std::exception& e) {
                again = e.what();
            }
            return again == first ? first : first + " / then: " + again;
        },
        &skipped);
    if (skipped)
        GTEST_SKIP() << error;
    const std::string what = c.creating ? "Cannot create a temporary file for the page content"
                                        : "Cannot write the page content to a temporary file";
    EXPECT_EQ(error, what + " in '" + folder.toStdString() + "': " + c.reason + ".");
    if (!c.inMemory) {
        EXPECT_FALSE(QFileInfo::exists(output.filePath("out.pdf")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Writer, TemporaryFileLimits,
    testing::Values(LimitCase{"FullFolderInMemory", Limit::FullFolder, true, "No space left on device", false},
                    LimitCase{"FullFolderToAFile", Limit::FullFolder, false, "No space left on device", false},
                    LimitCase{"NoRoomForAFile", Limit::NoInodes, false, "No space left on device", true},
                    LimitCase{"FileSizeLimitInMemory", Limit::FileSize, true, "File too large", false},
                    LimitCase{"FileSizeLimitToAFile", Limit::FileSize, false, "File too large", false}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.label); });
