#pragma once

#include <QString>
#include <QStringList>

namespace toolbox::qt::mru {

// Recent file paths, newest first, with a short display name for each: the file name alone
// unless another entry has the same file name, in which case just enough of the differing
// folder names are shown, with "..." for the folders they share.
class PathsToConvenientNames
{
public:
    PathsToConvenientNames() = default;
    // Keeps the order and duplicates; each path is converted to native separators.
    explicit PathsToConvenientNames(const QStringList& paths);

    const QStringList& paths() const { return m_paths; }
    // Parallel to paths().
    const QStringList& names() const { return m_names; }

    // Moves `path` to the front (removing earlier occurrences); empty paths are ignored.
    void addFile(const QString& path);
    // Removes every occurrence; empty paths are ignored.
    void removeFile(const QString& path);
    // Drops entries from the end until at most `n` remain.
    void clampTo(int n);

    // Removes every entry equal to `path`. Case-sensitive where the file system is (Linux).
    void RemoveIfExists(const QString& path);
    void UpdateDisplayList();
    // `others` holds every path with the same file name as `path`, `path` included.
    static QString MakeUniqueDisplayName(const QString& path, const QStringList& others);
    // The folder names above the file, from the top down: /home/joe/Jobs/card.pdf gives
    // home, joe, Jobs. Relative paths are taken against the current folder; "." and ".."
    // are resolved first.
    static QStringList SplitPathToPieces(const QString& path);

private:
    QStringList m_paths;
    QStringList m_names;
};

} // namespace toolbox::qt::mru
