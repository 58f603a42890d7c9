/*
 * Checks the file helpers on name cleaning, output paths, suffixes, reading, writing and copying.
 * The name and path checks only compare strings, while those that read, write or copy work in
 * temporary folders which delete themselves. Expected failures are compared by exception type and
 * exact text through one shared helper. The write that has to fail half-way runs in a forked
 * child, so that its process-wide limit doesn't reach the test runner.
 */
#include "app/runtime/FileUtils.h"

#include "app/runtime/Settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <csignal>
#include <stdexcept>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Reads through QFile and not through the tested readFile(), so a check of the disk doesn't rest
// on the code under test. "<missing>" keeps a file that can't be opened apart from an empty one.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Returns the text of the exception that the call throws. Only Exception and types derived from it
// are caught; another type passes through to the test, so a wrong type isn't taken for the
// expected one.
template <typename Exception, typename Call>
std::string errorOf(Call call)
{
    try {
        call();
    } catch (const Exception& e) {
        return e.what();
    }
    return "<no exception>";
}

} // namespace

TEST(FileUtils, ReplaceIllegalFileNameChars)
{
    // A pair of dots counts as one unit: "a....b" holds two pairs and gives "a__b", while the
    // single dot of "x.y" stays. The other illegal characters are replaced one for one.
    const struct
    {
        QString text;
        QString expected;
    } cases[] = {
        {"plain name.pdf", "plain name.pdf"},
        {"a..b", "a_b"},
        {"a...b", "a_.b"},  // the pair goes first, the third dot stays
        {"a....b", "a__b"},
        {"/\\\"'`~|,?<>:;*^$#@", "__________________"},
        {"Job 7/", "Job 7_"},
        {"..x", "_x"},
        {"x.y", "x.y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(replaceIllegalFileNameChars(c.text, "_"), c.expected);
    }
    EXPECT_EQ(replaceIllegalFileNameChars("a/b", "--"), "a--b");
}

TEST(FileUtils, ComposeOutputFilePath)
{
    // The suffix goes before the last dot only, so "a.b.pdf" with "_x" gives "a.b_x.pdf".
    const struct
    {
        QString path, prefix, suffix, expected;
    } cases[] = {
        {"card.pdf", "p_", "_s", "p_card_s.pdf"},  // relative: the name alone
        {"sub/card.pdf", "", "_s", "card_s.pdf"},
        {"/Jobs/card", "p_", "_s", "/Jobs/p_card_s"},  // no extension, no dot
        {"/Jobs/a.b.pdf", "", "_x", "/Jobs/a.b_x.pdf"},
        {"/Jobs/x/../card.pdf", "", "", "/Jobs/card.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(composeOutputFilePath(c.path, c.prefix, c.suffix), c.expected);
    }
}

class OutputNameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Has to come before Settings is built, because QSettings applies a new path only to
        // objects created afterwards.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
        settings = std::make_unique<Settings>();
    }

    // Declared before settings and so destroyed after it: the folder outlives the object that uses
    // it.
    QTemporaryDir folder;
    std::unique_ptr<Settings> settings;
};

TEST_F(OutputNameTest, DefaultOutputPdfPath)
{
    EXPECT_EQ(defaultOutputPdfPath("/Jobs/Gift Card.stubcraft", *settings),
              "/Jobs/Gift Card_Generated.pdf");

    // Both parts come out cleaned: "Job 7/" as "Job 7_", so its slash adds no folder level, and
    // "..x" as "_x".
    settings->setOutputFilePrefix("Job 7/");
    settings->setOutputFileSuffix("..x");
    EXPECT_EQ(defaultOutputPdfPath("/Jobs/a.b.stubcraft", *settings), "/Jobs/Job 7_a.b_x.pdf");

    settings->setOutputFilePrefix("");
    settings->setOutputFileSuffix("");
    EXPECT_EQ(defaultOutputPdfPath("/Jobs/plain.stubcraft", *settings), "/Jobs/plain.pdf");
    EXPECT_EQ(defaultOutputPdfPath("rel.stubcraft", *settings),
              QDir::current().absoluteFilePath("rel.pdf"))
        << "a relative project path is placed in the current folder";
}

TEST(FileUtils, HasSuffixIgnoresCase)
{
    // Only the part after the last dot is compared, so "b.tar.gz" matches "GZ" but not "tar.gz".
    EXPECT_TRUE(hasSuffix("/a/b.PDF", "pdf"));
    EXPECT_TRUE(hasSuffix("b.tar.gz", "GZ"));
    EXPECT_FALSE(hasSuffix("b.tar.gz", "tar.gz"));
    EXPECT_FALSE(hasSuffix("/a/b", "pdf"));
    EXPECT_TRUE(hasSuffix("/a/b", ""));
}

TEST(FileUtils, ReadAndWriteFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("out.bin");
    // The explicit length, 5 + 1 + 6 = 12, keeps the zero byte and the text after it; without it
    // the array would end at "first".
    const QByteArray data("first\0second", 12);
    writeFile(path, data);
    EXPECT_EQ(readFile(path), data);
    writeFile(path, "short");
    EXPECT_EQ(readFile(path), "short") << "a rewrite truncates";
    writeFile(path, QByteArray());
    EXPECT_EQ(readFile(path), QByteArray());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"out.bin"}))
        << "no temporary file is left behind";

    EXPECT_EQ(errorOf<std::runtime_error>([&] { readFile(dir.filePath("missing")); }),
              "Can't open file");

    const QString nested = dir.filePath("a/b/c.txt");
    // The folders a/b don't exist yet and writeFile() doesn't make them; writeFileMakingPath()
    // then succeeds on the same path.
    EXPECT_EQ(errorOf<std::logic_error>([&] { writeFile(nested, "x"); }),
              "Can't open the file: " + nested.toStdString());
    writeFileMakingPath(nested, "x");
    EXPECT_EQ(readFile(nested), "x");
}

// The write fails half-way (a file-size limit, which binds root too) in a child process; the old
// file must come through whole and no temporary file may stay.
TEST(FileUtils, FailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("project.stubcraft");
    writeFile(path, "old contents");

    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    // The child leaves through _exit(), which runs no destructors, so its copy of dir doesn't
    // delete the folder that the parent checks afterwards. The exit code carries the result of the
    // comparison.
    if (child == 0) {
        // Going over the limit raises SIGXFSZ, which by default ends the process. When it is
        // ignored, the write fails with an error that writeFile() can report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::string error =
            errorOf<std::logic_error>([&] { writeFile(path, QByteArray(1 << 20, 'n')); });
        ::_exit(error == "Can't write the data: " + path.toStdString() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WEXITSTATUS means something only for a child that exited by itself and wasn't ended by a
    // signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failure must be reported with its text";
    EXPECT_EQ(contents(path), "old contents");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"project.stubcraft"}));
}

TEST(FileUtils, CopyDirectoryFilesFlattensAndKeepsExisting)
{
    QTemporaryDir source, target;
    ASSERT_TRUE(source.isValid() && target.isValid());
    writeFileMakingPath(source.filePath("top.txt"), "top");
    writeFileMakingPath(source.filePath("sub/deep/inner.txt"), "inner");
    // The same name as in the source but with other text, which shows that the copy leaves an
    // existing file alone.
    writeFile(target.filePath("top.txt"), "kept");
    copyDirectoryFiles(source.path(), target.path());
    EXPECT_EQ(contents(target.filePath("top.txt")), "kept");
    EXPECT_EQ(contents(target.filePath("inner.txt")), "inner");
    EXPECT_FALSE(QFileInfo::exists(target.filePath("sub")));
}
