#pragma once

#include <QString>

#include <array>

// Dotted version numbers: major.minor.patch, missing parts 0, parts after the third ignored.
namespace VersionChecker {

// The text trimmed and split at "." (empty parts kept); each of the first three parts must be a
// decimal integer, else std::runtime_error
// "VersionChecker::parse_version(): can't parse version into number".
std::array<int, 3> parse_version(const QString& text);

// Whether `candidate` is newer than `current` (major, then minor, then patch). Throws as
// parse_version.
bool needUpdate(const QString& current, const QString& candidate);

} // namespace VersionChecker
