#pragma once

#include <QByteArray>
#include <QString>

#include <array>

class QMainWindow;

// The operating system as the update check reports it. On Linux the name and version come from
// os-release (NAME and VERSION_ID) and the processor text from Qt's CPU architecture.
namespace osver {

// Major, minor and patch; missing parts are 0.
using Version = std::array<int, 3>;

// NAME of os-release ("Linux" when it is missing).
QString GetOSName();
// "<major>.<minor>.<patch> (<processor>)" when the patch is not 0, else
// "<major>.<minor> (<processor>)".
QString GetOSVersion();
// Whether the running system's version is at least major.minor.patch.
bool IsAtLeast(int major, int minor, int patch);
bool Is64Bit();

// The parts behind the functions above, for tests.
// The value of `key` in os-release text (quotes removed, escapes undone); empty when missing.
QString osReleaseValue(const QByteArray& osRelease, const QString& key);
// Splits at "." and takes the leading digits of the first three parts (none gives 0).
Version parseVersion(const QString& text);
QString formatVersion(const Version& version, const QString& processor);
bool isAtLeast(const Version& system, int major, int minor, int patch);

} // namespace osver

// Window fixes that exist only for the macOS window system; they do nothing here.
class MacUtils
{
public:
    static void disableShowTabBar(QMainWindow* window);
    static void fixWindowColorProfile(QMainWindow* window);
};
