/*
 * Answers where files go: temporary, desktop and log folders, and the last output path. The
 * folders are worked out afresh on each call; only the output path is state, shared between
 * threads behind a mutex.
 */
#include "UserInterface/Folders.h"

#include "toolbox/logger/Logger.h"
#include "toolbox/platform/Folders.h"

#include <QFile>
#include <QStandardPaths>

#include <mutex>

namespace {

QString firstLocation(QStandardPaths::StandardLocation location)
{
    const QStringList locations = QStandardPaths::standardLocations(location);
    return locations.isEmpty() ? QString() : locations.first();
}

struct LastOutput
{
    std::mutex mutex;
    QString path;
};

LastOutput& lastOutput()
{
    // Built on first use, which the language makes thread-safe, so either thread may come first.
    static LastOutput store;
    return store;
}

} // namespace

QString tempFolderPath()
{
    return QFile::decodeName(toolbox::platform::temporaryFolder().c_str());
}

QString desktopFolderPath()
{
    return firstLocation(QStandardPaths::DesktopLocation);
}

QString systemFolderPath(const toolbox::logger& log)
{
    const std::filesystem::path folder = log.log_folder();
    // An empty folder means the logger has no path yet.
    if (!folder.empty())
        return QFile::decodeName(folder.c_str());
    return tempFolderPath() + QStringLiteral("/Stubcraft");
}

QUrl systemFolderUrl()
{
    return QUrl::fromLocalFile(systemFolderPath(toolbox::logger::instance()));
}

QString lastOutputPath()
{
    LastOutput& store = lastOutput();
    std::lock_guard<std::mutex> lock(store.mutex);
    // The copy is made while the lock is still held.
    return store.path;
}

void setLastOutputPath(const QString& path)
{
    if (path.isEmpty())
        return;
    LastOutput& store = lastOutput();
    std::lock_guard<std::mutex> lock(store.mutex);
    store.path = path;
}
