/*
 * Keeps a list of file paths and a parallel list of display names. The constructor, addFile,
 * removeFile and clampTo call UpdateDisplayList after changing the paths; it rebuilds every name,
 * since one path's name depends on the others. It groups the paths by file name and hands each
 * path with its group to MakeUniqueDisplayName, which compares the folders that SplitPathToPieces
 * yields.
 */
#include "toolbox/qt/mru/PathsToConvenientNames.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <algorithm>

namespace toolbox::qt::mru {

namespace {

#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
constexpr Qt::CaseSensitivity pathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity pathCase = Qt::CaseSensitive;
#endif

QString fileNameOf(const QString& path)
{
    return QFileInfo(QDir::fromNativeSeparators(path)).fileName();
}

const QString ellipsis = QStringLiteral("...");

} // namespace

PathsToConvenientNames::PathsToConvenientNames(const QStringList& paths)
{
    for (const QString& path : paths)
        m_paths.append(QDir::toNativeSeparators(path));
    UpdateDisplayList();
}

void PathsToConvenientNames::addFile(const QString& path)
{
    if (path.isEmpty())
        return;
    const QString native = QDir::toNativeSeparators(path);
    // The copy in native stays intact even if path refers to an entry removed here.
    RemoveIfExists(native);
    m_paths.prepend(native);
    UpdateDisplayList();
}

void PathsToConvenientNames::removeFile(const QString& path)
{
    if (path.isEmpty())
        return;
    RemoveIfExists(QDir::toNativeSeparators(path));
    UpdateDisplayList();
}

void PathsToConvenientNames::clampTo(int n)
{
    // A negative n counts as 0 and empties the list.
    if (m_paths.size() <= std::max(n, 0))
        return;
    while (m_paths.size() > std::max(n, 0))
        m_paths.removeLast();
    // A dropped entry may have been what made another one need its folders.
    UpdateDisplayList();
}

void PathsToConvenientNames::RemoveIfExists(const QString& path)
{
    // Walking backwards keeps the indexes still to visit valid after a removal. m_names is not
    // touched, so the lists match again only after UpdateDisplayList.
    for (int i = m_paths.size() - 1; i >= 0; --i) {
        if (m_paths[i].compare(path, pathCase) == 0)
            m_paths.removeAt(i);
    }
}

void PathsToConvenientNames::UpdateDisplayList()
{
    m_names.clear();
    QMap<QString, QStringList> byFileName;
    for (const QString& path : qAsConst(m_paths))
        byFileName[fileNameOf(path)].append(path);
    for (const QString& path : qAsConst(m_paths))
        m_names.append(MakeUniqueDisplayName(path, byFileName.value(fileNameOf(path))));
}

QString PathsToConvenientNames::MakeUniqueDisplayName(const QString& path,
                                                      const QStringList& others)
{
    const QString fileName = fileNameOf(path);
    // The group includes path itself, so a size of 1 means no other entry shares the name.
    if (others.size() == 1)
        return fileName;

    QStringList mine = SplitPathToPieces(path);
    QList<QStringList> theirs;
    for (const QString& other : others) {
        if (other != path)
            theirs.append(SplitPathToPieces(other));
    }

    // Blanks the folders that all the other paths have at the same depth, counted from the root:
    // for /home/joe/Jobs/card.pdf against /home/joe/Old/card.pdf, home and joe go and Jobs stays.
    // A path with no folder at that depth counts as different.
    for (int i = 0; i < mine.size(); ++i) {
        bool shared = true;
        for (const QStringList& pieces : qAsConst(theirs)) {
            if (i >= pieces.size() || pieces[i] != mine[i]) {
                shared = false;
                break;
            }
        }
        if (shared)
            mine[i].clear();
    }
    mine.append(fileName);

    // Merges each run of blanks into one, so the example becomes blank, Jobs, card.pdf and joins
    // as .../Jobs/card.pdf.
    for (int i = mine.size() - 1; i >= 1; --i) {
        if (mine[i].isEmpty() && mine[i - 1].isEmpty())
            mine.removeAt(i);
    }

    const bool startsBlank = mine.front().isEmpty();
    for (QString& piece : mine) {
        if (piece.isEmpty())
            piece = ellipsis;
    }
    QString joined = mine.join(QLatin1Char('/'));
    if (!startsBlank)
        joined.prepend(QLatin1Char('/'));
    // For /a/card.pdf against /b/card.pdf nothing is shared and the joined text is as long as the
    // path, so path itself is returned.
    return joined.size() < path.size() ? joined : path;
}

QStringList PathsToConvenientNames::SplitPathToPieces(const QString& path)
{
    // Resolved against the current folder and walked down from the root, so a relative path or
    // a ".." never leads to an endless walk up; ".." at the root stays at the root.
    const QString absolute = QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath();
    QStringList pieces;
    for (const QString& part : absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!pieces.isEmpty())
                pieces.removeLast();
            continue;
        }
        pieces.append(part);
    }
#if defined(Q_OS_WIN)
    if (!pieces.isEmpty() && pieces.front().endsWith(QLatin1Char(':')))
        pieces.removeFirst();  // the drive
#endif
    if (!pieces.isEmpty())
        pieces.removeLast();  // the file name
    return pieces;
}

} // namespace toolbox::qt::mru
