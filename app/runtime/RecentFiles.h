#pragma once

#include <QString>
#include <QStringList>

class Settings;

// The recent project files under the settings key "mru", newest first, at most 20.

// The stored list; empty when the key holds no list.
QStringList mruPaths(Settings* settings);
// Puts the absolute, clean form of `path` first and drops the oldest entries beyond 20.
// An empty path changes nothing. Emits only Settings::parameterChanged("mru").
void addToMru(const QString& path, Settings* settings);
// Removes the absolute, clean form of `path` from the list.
void removeFromMru(const QString& path, Settings* settings);
