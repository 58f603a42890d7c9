/*
 * Turns version texts into three numbers and compares those, so 1.10 is newer than 1.9.
 */
#include "app/runtime/VersionChecker.h"

#include <QStringList>

#include <stdexcept>

namespace VersionChecker {

std::array<int, 3> parse_version(const QString& text)
{
    std::array<int, 3> version{0, 0, 0};
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    for (int i = 0; i < 3 && i < parts.size(); ++i) {
        bool ok = false;
        version[std::size_t(i)] = parts[i].toInt(&ok, 10);
        if (!ok)
            throw std::runtime_error("VersionChecker::parse_version(): can't parse version into number");
    }
    return version;
}

bool needUpdate(const QString& current, const QString& candidate)
{
    return parse_version(candidate) > parse_version(current);
}

} // namespace VersionChecker
