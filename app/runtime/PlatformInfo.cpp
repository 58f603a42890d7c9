/*
 * Derives the system's name and version from the os-release text, which is read from disk once and
 * then kept. GetOSName(), GetOSVersion() and IsAtLeast() feed that text through the pure functions
 * osReleaseValue(), parseVersion(), formatVersion() and isAtLeast(), which touch no file.
 */
#include "app/runtime/PlatformInfo.h"

#include <QFile>
#include <QSysInfo>

namespace osver {

namespace {

QByteArray readOsRelease()
{
    // The first file that opens wins, even if it lacks the key wanted later.
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly))
            return file.read(64 * 1024);
    }
    return {};
}

const QByteArray& osRelease()
{
    // Read on first use; a change to the file while the program runs goes unnoticed.
    static const QByteArray text = readOsRelease();
    return text;
}

Version systemVersion()
{
    return parseVersion(osReleaseValue(osRelease(), QStringLiteral("VERSION_ID")));
}

} // namespace

QString osReleaseValue(const QByteArray& osReleaseText, const QString& key)
{
    // With "=" in the prefix and a match only at the line start, "NAME" finds neither
    // "PRETTY_NAME=" nor "NAME_X=". The first matching line decides.
    const QByteArray prefix = key.toUtf8() + '=';
    for (const QByteArray& rawLine : osReleaseText.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (!line.startsWith(prefix))
            continue;
        QByteArray value = line.mid(prefix.size());
        if (value.size() >= 2 && (value.startsWith('"') || value.startsWith('\''))
            && value.endsWith(value.front())) {
            value = value.mid(1, value.size() - 2);
        }
        QByteArray unescaped;
        for (int i = 0; i < value.size(); ++i) {
            // The backslash is dropped and the character after it kept, whatever it is; a
            // backslash at the very end stays.
            if (value[i] == '\\' && i + 1 < value.size())
                ++i;
            unescaped.append(value[i]);
        }
        return QString::fromUtf8(unescaped);
    }
    return {};
}

Version parseVersion(const QString& text)
{
    Version version{0, 0, 0};
    const QStringList parts = text.split(QLatin1Char('.'));
    for (int i = 0; i < 3 && i < parts.size(); ++i) {
        int value = 0;
        for (const QChar c : parts[i]) {
            // The limit keeps the int from overflowing: the largest value let through, 100000000,
            // grows to at most 1000000009.
            if (c < QLatin1Char('0') || c > QLatin1Char('9') || value > 100000000)
                break;
            value = value * 10 + (c.unicode() - '0');
        }
        version[std::size_t(i)] = value;
    }
    return version;
}

QString formatVersion(const Version& version, const QString& processor)
{
    // "22.04" parses to 22, 4, 0 and so prints as "22.4": leading zeros are lost.
    if (version[2] != 0) {
        return QStringLiteral("%1.%2.%3 (%4)")
            .arg(version[0])
            .arg(version[1])
            .arg(version[2])
            .arg(processor);
    }
    return QStringLiteral("%1.%2 (%3)").arg(version[0]).arg(version[1]).arg(processor);
}

// The first differing part decides, so 22.4.0 is at least 20.10.0. Without a VERSION_ID the system
// counts as 0.0.0 and fails any higher demand.
bool isAtLeast(const Version& system, int major, int minor, int patch)
{
    if (system[0] != major)
        return system[0] > major;
    if (system[1] != minor)
        return system[1] > minor;
    return system[2] >= patch;
}

QString GetOSName()
{
    const QString name = osReleaseValue(osRelease(), QStringLiteral("NAME"));
    return name.isEmpty() ? QStringLiteral("Linux") : name;
}

QString GetOSVersion()
{
    return formatVersion(systemVersion(), QSysInfo::currentCpuArchitecture());
}

bool IsAtLeast(int major, int minor, int patch)
{
    return isAtLeast(systemVersion(), major, minor, patch);
}

bool Is64Bit()
{
    // WordSize is the pointer size this program was built with, not that of the kernel.
    return QSysInfo::WordSize == 64;
}

} // namespace osver

void MacUtils::disableShowTabBar(QMainWindow*)
{
}

void MacUtils::fixWindowColorProfile(QMainWindow*)
{
}
