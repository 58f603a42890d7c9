/*
 * Checks how version texts are parsed, formatted and compared and how values are taken from
 * os-release text, then compares what is reported for the running system with the results of those
 * helpers. The first three tests use fixed input, while the last one depends on the machine and
 * expects a Linux system.
 */
#include "app/runtime/PlatformInfo.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSysInfo>

TEST(PlatformInfo, VersionTextForms)
{
    // Up to three parts are read, each by its leading digits, and a part without any counts as 0:
    // "2rc.x.5b" gives 2, 0, 5. Parts are numbers, so "22.04" is written back as "22.4". A third
    // part of 0 is left out, but the second is written even when it is 0.
    const struct
    {
        QString text;
        osver::Version version;
        QString formatted;
    } cases[] = {
        {"10.15.7", {10, 15, 7}, "10.15.7 (Intel)"},
        {"11.0", {11, 0, 0}, "11.0 (Intel)"},
        {"10.15", {10, 15, 0}, "10.15 (Intel)"},
        {"12", {12, 0, 0}, "12.0 (Intel)"},
        {"22.04", {22, 4, 0}, "22.4 (Intel)"},
        {"3.18.4.1", {3, 18, 4}, "3.18.4 (Intel)"},
        {"2rc.x.5b", {2, 0, 5}, "2.0.5 (Intel)"},
        {"", {0, 0, 0}, "0.0 (Intel)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(osver::parseVersion(c.text), c.version);
        EXPECT_EQ(osver::formatVersion(c.version, "Intel"), c.formatted);
    }
}

TEST(PlatformInfo, IsAtLeast)
{
    // The first part that differs decides: 11.0.0 passes against 10.15.0 although 0 is below 15,
    // and 9.99.99 fails against 10.0.0. Equal versions pass.
    EXPECT_TRUE(osver::isAtLeast({10, 15, 7}, 10, 15, 0));
    EXPECT_TRUE(osver::isAtLeast({11, 0, 0}, 10, 15, 0));
    EXPECT_FALSE(osver::isAtLeast({10, 14, 6}, 10, 15, 0));
    EXPECT_TRUE(osver::isAtLeast({10, 15, 0}, 10, 15, 0));
    EXPECT_FALSE(osver::isAtLeast({10, 15, 0}, 10, 15, 1));
    EXPECT_FALSE(osver::isAtLeast({9, 99, 99}, 10, 0, 0));
}

TEST(PlatformInfo, OsRelease)
{
    const QByteArray text = "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
                            "NAME=\"Debian GNU/Linux\"\n"
                            "VERSION_ID=\"12\"\n"
                            "ID=debian\n"
                            "QUOTED='single \\\"x\\\"'\n";
    EXPECT_EQ(osver::osReleaseValue(text, "NAME"), "Debian GNU/Linux");
    EXPECT_EQ(osver::osReleaseValue(text, "VERSION_ID"), "12");
    EXPECT_EQ(osver::osReleaseValue(text, "ID"), "debian");
    // Single quotes around a value go as double ones do, and an escaped quote inside loses its
    // backslash.
    EXPECT_EQ(osver::osReleaseValue(text, "QUOTED"), "single \"x\"");
    EXPECT_EQ(osver::osReleaseValue(text, "VERSION"), "");
    EXPECT_EQ(osver::osReleaseValue(text, "PRETTY"), "") << "whole keys only";
}

// The running system as its own os-release file names it, which is what the update check tells
// the server.
TEST(PlatformInfo, RunningSystem)
{
    QByteArray osRelease;
    // The first file that opens is used. If neither does, the text stays empty, the version is 0,
    // 0, 0 and the expected name is "Linux".
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly)) {
            osRelease = file.readAll();
            break;
        }
    }
    const QString name = osver::osReleaseValue(osRelease, "NAME");
    const osver::Version version = osver::parseVersion(osver::osReleaseValue(osRelease, "VERSION_ID"));
    EXPECT_EQ(osver::GetOSName(), name.isEmpty() ? QStringLiteral("Linux") : name);
    EXPECT_EQ(osver::GetOSVersion(), osver::formatVersion(version, QSysInfo::currentCpuArchitecture()));
    EXPECT_TRUE(osver::IsAtLeast(version[0], version[1], version[2]));
    EXPECT_FALSE(osver::IsAtLeast(version[0] + 1, 0, 0));
    EXPECT_FALSE(osver::GetOSName().isEmpty());
    EXPECT_TRUE(osver::GetOSVersion().endsWith(" (" + QSysInfo::currentCpuArchitecture() + ")"));
    EXPECT_TRUE(osver::IsAtLeast(0, 0, 0));
    EXPECT_TRUE(osver::Is64Bit());
    // There is no result to compare; the calls only have to return when given a null pointer.
    MacUtils::disableShowTabBar(nullptr);
    MacUtils::fixWindowColorProfile(nullptr);
}
