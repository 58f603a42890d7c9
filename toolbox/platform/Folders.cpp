#include "toolbox/platform/Folders.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace toolbox::platform {

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::filesystem::path homeFolder()
{
    std::string home = environment("HOME");
    if (home.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()))
            home = pw->pw_dir ? pw->pw_dir : "";
    }
    return home.empty() ? std::filesystem::path("/") : std::filesystem::path(home);
}

} // namespace

// Our own folder under a world-writable one: it must be a real folder owned by us and closed
// to everybody else, or we refuse it.
bool ensurePrivateFolder(const std::filesystem::path& folder)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    if ((st.st_mode & 0077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return false;
    return true;
}

bool ensurePrivateFolders(const std::filesystem::path& base, const std::filesystem::path& relative)
{
    std::filesystem::path folder = base;
    for (const auto& part : relative) {
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
            return false;
        folder /= part;
        if (!ensurePrivateFolder(folder))
            return false;
    }
    return true;
}

std::filesystem::path temporaryFolder()
{
    std::string tmpdir = environment("TMPDIR");
    if (!tmpdir.empty())
        return std::filesystem::path(tmpdir);

    const std::filesystem::path base("/tmp");
    const std::filesystem::path mine = base / ("stubcraft-" + std::to_string(::getuid()));
    if (ensurePrivateFolder(mine))
        return mine;
    // Someone else holds that name: fall back to a folder in the user's home.
    const std::filesystem::path fallback = homeFolder() / ".cache";
    std::error_code ec;
    std::filesystem::create_directories(fallback, ec);
    return fallback;
}

std::filesystem::path applicationSupportFolder()
{
    std::string xdg = environment("XDG_DATA_HOME");
    if (!xdg.empty() && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg);
    return homeFolder() / ".local" / "share";
}

} // namespace toolbox::platform
