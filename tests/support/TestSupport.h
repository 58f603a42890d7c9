#pragma once

#include <QString>
#include <QTemporaryDir>

#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace testsupport {

// Folder of the small fixtures committed under tests/data.
QString dataPath(const QString& relative = QString());

// How long a test waits for something asynchronous: generous, since the suite runs on busy machines.
constexpr int waitMs = 10000;

// Runs the Qt event loop until `done` returns true or `timeoutMs` passes; returns `done()`.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = waitMs);

// waitUntil() that also deletes the objects left for deletion on each turn (popups, delegates);
// a failure says what was awaited and for how long.
::testing::AssertionResult waitFor(const std::function<bool()>& done, const std::string& what,
                                   int timeoutMs = waitMs);

// Writes `bytes` to `folder`/`name` (replacing it); returns its absolute path, or an empty text
// when the file cannot be written.
QString writeFileIn(const QString& folder, const QString& name, const QByteArray& bytes);

// Writes `bytes` to a file of that name in a temporary folder that lives as long as the process
// (a later call with the same name replaces it); returns its path.
QString writeTempFile(const QString& name, const QByteArray& bytes);

// `image` written in `format` ("PNG", "JPG", ...) at `quality` (-1: the writer's default).
QByteArray imageBytes(const QImage& image, const char* format, int quality = -1);

// The text of the std::exception `action` throws; "no error" when it throws none.
std::string errorOf(const std::function<void()>& action);

} // namespace testsupport
