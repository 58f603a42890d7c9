#pragma once

#include <QString>
#include <QTemporaryDir>

#include <functional>

namespace testsupport {

// Folder of the small fixtures committed under tests/data.
QString dataPath(const QString& relative = QString());

// Runs the Qt event loop until `done` returns true or `timeoutMs` passes; returns `done()`.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

} // namespace testsupport
