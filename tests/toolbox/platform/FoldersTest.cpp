#include "toolbox/platform/Folders.h"

#include "toolbox/logger/Logger.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Sets (or, with nullopt, removes) an environment variable and puts it back afterwards.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value)
        : name(name)
    {
        if (const char* old = std::getenv(name))
            saved = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (saved)
            ::setenv(name, saved->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name;
    std::optional<std::string> saved;
};

} // namespace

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
    const ScopedEnv home("HOME", std::string("/home/someone"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
        EXPECT_EQ(toolbox::platform::applicationSupportFolder(), std::filesystem::path(c.expected));

        toolbox::logger log;
        log.initialize("Stubcraft/stubcraft.txt", toolbox::logger::applicationSupport);
        EXPECT_EQ(log.log_path(), std::filesystem::path(c.expected) / "Stubcraft" / "stubcraft.txt");
    }
}
