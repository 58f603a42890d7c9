/*
 * Chooses the folders for temporary files and user data from the environment, with fallbacks under
 * /tmp and the home folder. Checks report a refusal as text, and an empty text means accepted; the
 * bool functions only test for that. Choosing the temporary folder can create one on disk, whereas
 * the data folder is only named, not made.
 */
#include "toolbox/platform/Folders.h"

#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <string>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace toolbox::platform {

namespace {

// An unset variable and one set to nothing both come back empty, so callers need only one test.
std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// The password database is asked only when HOME is unset or empty. With no answer there either,
// "/" stands in, so the result is not an empty path.
std::filesystem::path homeFolder()
{
    std::string home = environment("HOME");
    if (home.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()))
            home = pw->pw_dir ? pw->pw_dir : "";
    }
    return home.empty() ? std::filesystem::path("/") : std::filesystem::path(home);
}

// The folder as messages show it.
std::string named(const std::filesystem::path& folder)
{
    return "'" + folder.string() + "'";
}

std::string systemReason(int error)
{
    return std::strerror(error);
}

} // namespace

// Our own folder under a world-writable one: it must be a real folder owned by us and closed
// to everybody else, or we refuse it.
std::string privateFolderProblem(const std::filesystem::path& folder)
{
    // EEXIST is not a refusal yet: the checks below judge whatever already holds the name. mkdir
    // makes one level only, so a missing parent is reported here.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return named(folder) + " cannot be made: " + systemReason(errno);
    struct stat st {};
    // lstat examines the name itself; stat would follow a link, and the link test below could not
    // see it.
    if (::lstat(folder.c_str(), &st) != 0)
        return named(folder) + " cannot be examined: " + systemReason(errno);
    if (S_ISLNK(st.st_mode))
        return named(folder) + " is a link, not a folder";
    if (!S_ISDIR(st.st_mode))
        return named(folder) + " is not a folder";
    if (st.st_uid != ::getuid())
        return named(folder) + " belongs to another user (user id " + std::to_string(st.st_uid) + ")";
    // Mode 0755 masked with 0077 leaves 0055, so the folder is cut to 0700; a folder already at
    // 0700 is left alone.
    if ((st.st_mode & 0077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return named(folder) + " is open to other users and cannot be closed: " + systemReason(errno);
    return std::string();
}

bool ensurePrivateFolder(const std::filesystem::path& folder)
{
    return privateFolderProblem(folder).empty();
}

std::string privateFoldersProblem(const std::filesystem::path& base, const std::filesystem::path& relative)
{
    std::filesystem::path folder = base;
    // For "a/b" below /tmp/x this checks /tmp/x/a, then /tmp/x/a/b. Folders made before a refused
    // part stay on disk.
    for (const auto& part : relative) {
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
            return named(relative) + " leaves " + named(base);
        folder /= part;
        std::string problem = privateFolderProblem(folder);
        if (!problem.empty())
            return problem;
    }
    return std::string();
}

bool ensurePrivateFolders(const std::filesystem::path& base, const std::filesystem::path& relative)
{
    return privateFoldersProblem(base, relative).empty();
}

std::filesystem::path temporaryFolder(std::string* notice)
{
    std::string passedOver;
    const std::string tmpdir = environment("TMPDIR");
    if (!tmpdir.empty()) {
        struct stat st {};
        if (::stat(tmpdir.c_str(), &st) != 0)
            passedOver = "TMPDIR " + named(tmpdir) + " is not used: " + systemReason(errno);
        else if (!S_ISDIR(st.st_mode))
            passedOver = "TMPDIR " + named(tmpdir) + " is not used: it is not a folder";
        else {
            if (notice)
                notice->clear();
            return std::filesystem::path(tmpdir);
        }
    }

    const std::filesystem::path base("/tmp");
    const std::filesystem::path mine = base / ("stubcraft-" + std::to_string(::getuid()));
    const std::string refused = privateFolderProblem(mine);
    std::filesystem::path chosen = mine;
    if (!refused.empty()) {
        // Someone else holds that name: fall back to a folder in the user's home.
        chosen = homeFolder() / ".cache";
        std::error_code ec;
        std::filesystem::create_directories(chosen, ec);
        // Both reasons can apply at once, the one for TMPDIR first, so they are joined with "; "
        // into a single line.
        passedOver += (passedOver.empty() ? "" : "; ") + refused;
    }
    if (notice)
        *notice = passedOver.empty() ? passedOver : passedOver + "; using " + named(chosen);
    return chosen;
}

std::filesystem::path applicationSupportFolder()
{
    std::string xdg = environment("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as it would depend on the current directory.
    if (!xdg.empty() && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg);
    return homeFolder() / ".local" / "share";
}

} // namespace toolbox::platform
