/*
 * Keeps the recent files list entirely in the settings: each change loads the stored paths, edits
 * them in a temporary list and writes the whole list back. No state is held between calls.
 */
#include "app/runtime/RecentFiles.h"

#include "app/runtime/Settings.h"
#include "toolbox/qt/mru/PathsToConvenientNames.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString mruKey = QStringLiteral("mru");
constexpr int mruLimit = 20;

QString absoluteClean(const QString& path)
{
    if (path.isEmpty())
        return path;
    // Works on the text of the path, so the file need not exist and a deleted one can still be
    // removed. Symbolic links are not resolved.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void store(const toolbox::qt::mru::PathsToConvenientNames& list, Settings* settings)
{
    // The empty property name makes Settings skip the property signal.
    settings->set(mruKey, list.paths(), QString());
}

} // namespace

QStringList mruPaths(Settings* settings)
{
    const QVariant value = settings->get(mruKey, QVariant());
    if (value.type() == QVariant::StringList)
        return value.toStringList();
    // The INI store used on Linux reads a one-entry list back as a plain string.
    if (value.type() == QVariant::String && !value.toString().isEmpty())
        return QStringList{value.toString()};
    // A value of any other type counts as no list, and the next store() overwrites it.
    return {};
}

void addToMru(const QString& path, Settings* settings)
{
    if (path.isEmpty())
        return;
    toolbox::qt::mru::PathsToConvenientNames list(mruPaths(settings));
    list.addFile(absoluteClean(path));
    list.clampTo(mruLimit);
    store(list, settings);
}

void removeFromMru(const QString& path, Settings* settings)
{
    if (path.isEmpty())
        return;
    toolbox::qt::mru::PathsToConvenientNames list(mruPaths(settings));
    list.removeFile(absoluteClean(path));
    store(list, settings);
}
