/*
 * Checks how the platform code picks its folders from environment variables and how it reports the
 * ones it turns down. Each row sets its variable through a ScopedEnv before making the call, and
 * the expected folder or message is compared in full. The folder tests work on real files in a
 * QTemporaryDir, which is removed when the test ends, so the reasons come from actual file system
 * errors.
 */
#include "toolbox/platform/Folders.h"

#include "toolbox/logger/Logger.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using testsupport::ScopedEnv;

TEST(PlatformFolders, ApplicationSupportIsTheXdgDataFolder)
{
    struct Case {
        const char* name;
        std::optional<std::string> xdgDataHome;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"XDG_DATA_HOME wins", std::string("/srv/data home"), "/srv/data home"},
        {"unset falls back to the home folder", std::nullopt, "/home/someone/.local/share"},
        {"empty counts as unset", std::string(""), "/home/someone/.local/share"},
        // The XDG rules say a relative value is invalid and to be ignored.
        {"relative is ignored", std::string("data"), "/home/someone/.local/share"},
    };
    // A fixed home folder makes the fallback path predictable on any machine. It has to stay set
    // for the whole loop, as three of the four rows fall back to it.
    const ScopedEnv home("HOME", std::string("/home/someone"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The variable changes from row to row within one process, so the folder must be worked
        // out on each call and not remembered from the first.
        const ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
        EXPECT_EQ(toolbox::platform::applicationSupportFolder(), std::filesystem::path(c.expected));

        toolbox::logger log;
        // The logger gets a relative path and has to place it below the same folder, so log files
        // follow XDG_DATA_HOME too.
        log.initialize("Stubcraft/stubcraft.txt", toolbox::logger::applicationSupport);
        EXPECT_EQ(log.log_path(), std::filesystem::path(c.expected) / "Stubcraft" / "stubcraft.txt");
    }
}

// Whatever the temporary folder passes over is named with the reason, and a private folder is
// used instead.
TEST(PlatformFolders, TemporaryFolderNamesWhatItPassesOver)
{
    QTemporaryDir dir;
    const std::string existing = dir.path().toStdString();
    const std::string plainFile = existing + "/plain";
    std::ofstream(plainFile) << "x";
    // The user id in the name gives each user a separate folder under the shared /tmp.
    const std::string privateFolder = "/tmp/stubcraft-" + std::to_string(::getuid());

    // An unset or empty TMPDIR leads to the private folder without a notice, since nothing the
    // user asked for was passed over. A notice appears only when a given folder cannot be used.
    const struct
    {
        const char* name;
        std::optional<std::string> tmpdir;
        std::string folder;
        std::string notice;
    } cases[] = {
        {"existing folder", existing, existing, ""},
        {"unset", std::nullopt, privateFolder, ""},
        {"empty", std::string(""), privateFolder, ""},
        {"missing folder", existing + "/gone", privateFolder,
         "TMPDIR '" + existing + "/gone' is not used: No such file or directory; using '" + privateFolder + "'"},
        {"a file", plainFile, privateFolder,
         "TMPDIR '" + plainFile + "' is not used: it is not a folder; using '" + privateFolder + "'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnv tmpdir("TMPDIR", c.tmpdir);
        // Starting from a non-empty text proves that the call clears the notice when there is
        // nothing to report.
        std::string notice = "stale";
        EXPECT_EQ(toolbox::platform::temporaryFolder(&notice), std::filesystem::path(c.folder));
        EXPECT_EQ(notice, c.notice);
    }
}

TEST(PlatformFolders, RefusedPrivateFoldersNameTheFolderAndTheReason)
{
    QTemporaryDir dir;
    const std::filesystem::path base = dir.path().toStdString();
    std::ofstream(base / "plain") << "x";
    std::filesystem::create_directory(base / "elsewhere");
    // The link leads to a real folder, so the row using it is refused for being a link and not for
    // a missing target.
    std::filesystem::create_directory_symlink(base / "elsewhere", base / "link");

    // The expected text names the first path component that fails, not the whole requested path.
    // In "a/../../x" the first ".." only returns to the base and the second one leaves it, which
    // is refused.
    const struct
    {
        const char* name;
        std::filesystem::path base;
        std::filesystem::path relative;
        std::string problem;
    } cases[] = {
        {"new folders", base, "a/b", ""},
        {"a link", base, "link/Stubcraft", "'" + (base / "link").string() + "' is a link, not a folder"},
        {"a file", base, "plain/Stubcraft", "'" + (base / "plain").string() + "' is not a folder"},
        {"below a file", base / "plain", "Stubcraft",
         "'" + (base / "plain" / "Stubcraft").string() + "' cannot be made: Not a directory"},
        {"leaving the base", base, "a/../../x", "'a/../../x' leaves '" + base.string() + "'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toolbox::platform::privateFoldersProblem(c.base, c.relative), c.problem);
        // The yes-or-no form must agree with the text form: it succeeds exactly when there is no
        // problem to name.
        EXPECT_EQ(toolbox::platform::ensurePrivateFolders(c.base, c.relative), c.problem.empty());
    }
}
