/*
 * Tests the logger's line format, its choice of file and console, its handling of threads and the
 * way it picks and checks its folder. A message is built in a logstream object and is complete
 * when that object is destroyed, so most tests log with a temporary and inspect the results in the
 * next statement. One fixture sets the path directly and captures the console; the other redirects
 * TMPDIR to exercise initialize(). The path has to be chosen before the first file message.
 */
#include "toolbox/logger/Logger.h"

#include "toolbox/platform/Folders.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include <unistd.h>

using toolbox::logger;

namespace {

// Line breaks are dropped, and a file that cannot be opened gives an empty list, so callers check
// the count before using back() or an index.
std::vector<std::string> readLines(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A logger writing into a fresh folder, with its console captured.
struct LoggerFixture : ::testing::Test
{
    // Declared before the logger so that it is destroyed after it: the folder is removed only once
    // the logger is gone.
    QTemporaryDir dir;
    logger log;
    std::ostringstream out;
    std::ostringstream err;
    std::filesystem::path path;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The Stubcraft subfolder does not exist yet, so the logger has to create it before it can
        // open the file.
        path = std::filesystem::path(dir.path().toStdString()) / "Stubcraft" / "stubcraft.txt";
        log.set_log_path(path);
        log.setConsoleStreams(&out, &err);
    }
};

// The prefix is nine characters, eight for the time and one space, which is why the tests read the
// rest with substr(9).
const std::regex timePrefix(R"(^\d\d:\d\d:\d\d )");

} // namespace

TEST_F(LoggerFixture, LinesCarryTimeLabelAndTextPerLevel)
{
    struct Case {
        int level;
        const char* fileLabel;
        const char* consoleOut;
        const char* consoleErr;
    };
    // Labels are padded to 13 characters so that texts line up in the file. On the console an
    // information message has no label, and only errors go to the error stream.
    const std::vector<Case> cases = {
        {logger::information, "INFORMATION: ", "text\n", ""},
        {logger::warning, "WARNING:     ", "WARNING:     text\n", ""},
        {logger::error, "ERROR:       ", "", "ERROR:       text\n"},
        {logger::debug, "DEBUG:       ", "DEBUG:       text\n", ""},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.fileLabel);
        // The captured streams accumulate, so they are emptied to let each case compare its own
        // output alone.
        out.str("");
        err.str("");
        // The temporary dies at the semicolon, so the whole line must be written by then.
        logger::logstream(log, c.level, logger::both) << "text";
        EXPECT_EQ(out.str(), c.consoleOut);
        EXPECT_EQ(err.str(), c.consoleErr);
        const auto lines = readLines(path);
        // The file keeps growing across cases: case i leaves i + 1 lines. Reading it while the
        // logger is alive also requires each line to be flushed.
        ASSERT_EQ(lines.size(), i + 1);
        const std::string& line = lines.back();
        EXPECT_TRUE(std::regex_search(line, timePrefix)) << line;
        EXPECT_EQ(line.substr(9), std::string(c.fileLabel) + "text");
    }
}

TEST_F(LoggerFixture, TargetsSelectFileAndConsole)
{
    logger::logstream(log, logger::error, 0) << "nowhere";
    EXPECT_FALSE(std::filesystem::exists(path)) << "a message without targets must not even open the file";
    EXPECT_EQ(err.str(), "");

    logger::logstream(log, logger::error, logger::file) << "file only";
    EXPECT_EQ(err.str(), "");
    // Sent after the file has been opened, so the single line counted below shows that an open
    // file does not attract console-only messages.
    logger::logstream(log, logger::error, logger::console) << "console only";
    EXPECT_EQ(err.str(), "ERROR:       console only\n");

    const auto lines = readLines(path);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(9), "ERROR:       file only");
}

TEST_F(LoggerFixture, EmptyFirstLineAndTrailingLineBreak)
{
    { logger::logstream first(log, logger::information, logger::both); }
    // A break in the message does not replace the one the logger appends, so the file ends with an
    // empty line.
    logger::logstream(log, logger::warning, logger::file) << "ends with break\n";
    // The warning went to the file only; the console holds just the empty information message's
    // line break.
    EXPECT_EQ(out.str(), "\n");

    // Read whole, because readLines() would hide the line breaks under test.
    std::ifstream in(path);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    // The first line takes 9 for the time, 13 for the label and 1 for the break, 23 in all. The
    // second adds 9, 13, 16 for the text with its own break and 1 more, giving 62.
    ASSERT_EQ(text.size(), 9u + 13u + 1u + 9u + 13u + 16u + 1u);
    EXPECT_EQ(text.substr(9, 14), "INFORMATION: \n");
    // Skips the 23 characters of the first line and the second line's time.
    EXPECT_EQ(text.substr(23 + 9), "WARNING:     ends with break\n\n");
}

TEST_F(LoggerFixture, QStringIsWrittenAsUtf8)
{
    // The QString and the int go into one message, showing that the QString overload returns the
    // stream for further output.
    logger::logstream(log, logger::warning, logger::console) << QStringLiteral("Größe ") << 42;
    EXPECT_EQ(out.str(), "WARNING:     Größe 42\n");
}

TEST_F(LoggerFixture, PathIsFixedOnceTheFileIsOpen)
{
    const auto other = path.parent_path() / "other.txt";
    // Replaces the path given in SetUp(), which is allowed because nothing has been logged yet.
    log.set_log_path(other);  // before the first message the later call wins
    logger::logstream(log, logger::information, logger::file) << "x";
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_FALSE(std::filesystem::exists(path));
    try {
        // The file is open now, so even a valid path is refused; initialize() below must refuse in
        // the same way.
        log.set_log_path(path);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Logger initializer must be called only once");
    }
    EXPECT_THROW(log.initialize("Stubcraft/stubcraft.txt", logger::temporary), std::runtime_error);
}

TEST_F(LoggerFixture, SecondRunTruncatesTheFile)
{
    logger::logstream(log, logger::information, logger::file) << "first run";
    // A second logger object in the same process plays the part of the next program start.
    logger nextRun;
    nextRun.setConsoleStreams(&out, &err);
    nextRun.set_log_path(path);
    logger::logstream(nextRun, logger::information, logger::file) << "second run";
    const auto lines = readLines(path);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(9), "INFORMATION: second run");
}

TEST_F(LoggerFixture, EightThreadsNeverInterleave)
{
    constexpr int threads = 8;
    constexpr int perThread = 400;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([this, t] {
            // 200 copies of one letter per thread, 'a' for thread 0 up to 'h' for thread 7, so a
            // fragment of another thread's message would show as a foreign letter.
            const std::string payload(200, static_cast<char>('a' + t));
            for (int i = 0; i < perThread; ++i)
                logger::logstream(log, logger::warning, logger::both) << t << ':' << payload;
        });
    }
    for (auto& w : workers)
        w.join();

    const auto lines = readLines(path);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(threads * perThread));
    // Group 2 takes the first letter and \2{199} demands 199 more of the same, which makes exactly
    // 200.
    const std::regex whole(R"(^\d\d:\d\d:\d\d WARNING:     ([0-7]):([a-h])\2{199}$)");
    for (const auto& line : lines) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, whole)) << line;
        // Ties the number to the letter: thread 3 writes 'd', and both sides give 3.
        EXPECT_EQ(m[1].str()[0] - '0', m[2].str()[0] - 'a');
    }
    std::istringstream console(out.str());
    int consoleLines = 0;
    for (std::string line; std::getline(console, line); ++consoleLines)
        ASSERT_EQ(line.size(), 13u + 2u + 200u) << line;
    EXPECT_EQ(consoleLines, threads * perThread);
}

TEST(LoggerInitialize, FolderFromTmpdir)
{
    QTemporaryDir dir;
    // Copied into a string, because the pointer from getenv() may become invalid once setenv()
    // changes the variable.
    const std::string saved = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    // Tells an unset variable from an empty one, which saved alone cannot do.
    const bool had = std::getenv("TMPDIR") != nullptr;

    ::setenv("TMPDIR", dir.path().toUtf8().constData(), 1);
    logger a;
    a.initialize("Stubcraft/stubcraft.txt", logger::temporary);
    EXPECT_EQ(a.log_path(), std::filesystem::path(dir.path().toStdString()) / "Stubcraft" / "stubcraft.txt");

    // An empty TMPDIR counts as missing: a private per-user folder is used instead.
    ::setenv("TMPDIR", "", 1);
    logger b;
    b.initialize("Stubcraft/stubcraft.txt", logger::temporary);
    // Asked while TMPDIR is still empty, so it takes the same fallback as the logger did.
    const auto folder = toolbox::platform::temporaryFolder();
    EXPECT_EQ(b.log_path(), folder / "Stubcraft" / "stubcraft.txt");
    EXPECT_TRUE(b.log_path().is_absolute());
    const auto perms = std::filesystem::status(folder).permissions();
    // The mask keeps only group and other bits; none of them may be set on the fallback folder.
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);

    logger c;
    try {
        c.initialize("", logger::temporary);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Logger initializer requires log dir and file name");
    }

    if (had)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

namespace {

// TMPDIR pointing at a fresh folder for the life of the object.
struct TmpdirFixture : ::testing::Test
{
    QTemporaryDir dir;
    std::filesystem::path base;
    std::string saved;
    bool had = false;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        base = dir.path().toStdString();
        // Recorded before the variable is overwritten, so TearDown() can restore the value or the
        // absence of one.
        had = std::getenv("TMPDIR") != nullptr;
        saved = had ? std::getenv("TMPDIR") : "";
        ::setenv("TMPDIR", base.c_str(), 1);
    }
    // Runs even after a failed ASSERT in the test body, so the changed TMPDIR does not leak into
    // later tests.
    void TearDown() override
    {
        if (had)
            ::setenv("TMPDIR", saved.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

    // Initialises a logger under TMPDIR and writes one line to file and console.
    void writeLine(logger& log, std::ostringstream& console)
    {
        // Both console streams share one buffer, so a test sees the output in order whatever the
        // level.
        log.setConsoleStreams(&console, &console);
        log.initialize("Stubcraft/stubcraft.txt", logger::temporary);
        logger::logstream(log, logger::information, logger::both) << "hello";
    }
};

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST_F(TmpdirFixture, PlantedLinkIsNotFollowed)
{
    QTemporaryDir victimDir;
    const std::filesystem::path victim = std::filesystem::path(victimDir.path().toStdString());
    // The temporary stream closes at the semicolon, so the content is on disk before the logger
    // starts.
    std::ofstream(victim / "stubcraft.txt") << "precious";
    // The link has the name of the log folder and its target holds a file with the log's name, so
    // following it would truncate that file.
    std::filesystem::create_directory_symlink(victim, base / "Stubcraft");

    logger log;
    std::ostringstream console;
    ::testing::internal::CaptureStderr();
    writeLine(log, console);
    // A second message shows that the refusal is remembered: the lines still reach the console,
    // but the notice is not repeated.
    logger::logstream(log, logger::information, logger::both) << "again";
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(fileText(victim / "stubcraft.txt"), "precious");
    EXPECT_EQ(console.str(), "hello\nagain\n") << "the console still gets the lines";
    const std::string folder = (base / "Stubcraft").string();
    // Expected on the process's real stderr, not in the logger's own console stream, which holds
    // just the two messages.
    EXPECT_EQ(said, "logger refused the log folder " + folder + ": '" + folder +
                        "' is a link, not a folder; the log goes to the console only\n")
        << "once, naming the folder and the reason";
}

TEST_F(TmpdirFixture, OpenFolderIsClosedAndUsed)
{
    std::filesystem::create_directory(base / "Stubcraft");
    // Opens the folder to everyone, whatever the umask was when it was created.
    std::filesystem::permissions(base / "Stubcraft", std::filesystem::perms::all);

    logger log;
    std::ostringstream console;
    writeLine(log, console);
    // The logger must reduce the existing folder from 0777 to 0700 instead of refusing it.
    EXPECT_EQ(std::filesystem::status(base / "Stubcraft").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    EXPECT_EQ(readLines(base / "Stubcraft" / "stubcraft.txt").size(), 1u);
}

TEST_F(TmpdirFixture, FolderOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    // Owned by root at first; chown() then hands it over. Root could still write there, so an
    // absent log file means the logger itself declined on account of the owner.
    std::filesystem::create_directory(base / "Stubcraft");
    ASSERT_EQ(::chown((base / "Stubcraft").c_str(), 65534, 65534), 0);

    logger log;
    std::ostringstream console;
    writeLine(log, console);
    EXPECT_FALSE(std::filesystem::exists(base / "Stubcraft" / "stubcraft.txt"));
}
