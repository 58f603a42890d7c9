/*
 * Stores evaluation problems as a flat list and serves them to QML by role; lists filled
 * separately can be merged with takeFrom.
 */
#include "app/generation/ProblemList.h"

namespace app::editor {

ProblemList::ProblemList() = default;

// Qt models cannot be copied, so the base starts fresh and only the entries are taken over.
ProblemList::ProblemList(const ProblemList& other)
    : QAbstractListModel()
    , m_entries(other.m_entries)
{
}

void ProblemList::add(int row, int page, int elementIndex, const QString& column, const QStringList& problems)
{
    for (const QString& problem : problems)
        m_entries.append(Entry{row, page, elementIndex, column, problem});
}

void ProblemList::takeFrom(ProblemList& other)
{
    // An empty target takes over the other list's storage instead of copying the entries.
    if (m_entries.isEmpty())
        m_entries.swap(other.m_entries);
    else
        m_entries += other.m_entries;
    other.m_entries.clear();
}

int ProblemList::rowCount(const QModelIndex&) const
{
    return m_entries.size();
}

QVariant ProblemList::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    // An invalid QModelIndex has row -1 and ends here too.
    if (row < 0 || row >= m_entries.size())
        return {};
    const Entry& entry = m_entries[row];
    switch (role) {
    case RowRole:
        return entry.row;
    case PageRole:
        return entry.page;
    case ElementIndexRole:
        return entry.elementIndex;
    case ColumnRole:
        return entry.column;
    case ProblemRole:
        return entry.problem;
    default:
        return {};
    }
}

// QML delegates bind to these names, so renaming one breaks them.
QHash<int, QByteArray> ProblemList::roleNames() const
{
    return {
        {RowRole, "row"},
        {PageRole, "page"},
        {ElementIndexRole, "elementIndex"},
        {ColumnRole, "column"},
        {ProblemRole, "problem"},
    };
}

} // namespace app::editor
