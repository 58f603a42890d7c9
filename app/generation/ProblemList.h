#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QStringList>
#include <QVector>

namespace app::editor {

// The problems of an evaluation run (preflight or generation), one entry per text, for a QML
// ListView. Filled completely on one thread before any view reads it: adding emits no signals.
class ProblemList : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role : int {
        RowRole = Qt::UserRole + 1,
        PageRole,
        ElementIndexRole,
        ColumnRole,
        ProblemRole,
    };

    struct Entry
    {
        int row = 0;
        int page = 0;
        int elementIndex = 0;
        QString column;
        QString problem;
    };

    ProblemList();
    // A new model (no parent) with a copy of the entries.
    ProblemList(const ProblemList& other);
    ProblemList& operator=(const ProblemList&) = delete;

    // One entry per text of `problems`, in order.
    void add(int row, int page, int elementIndex, const QString& column, const QStringList& problems);

    // Appends the entries of `other` in order and empties it.
    void takeFrom(ProblemList& other);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Invalid for a row outside the list and for an unknown role.
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QVector<Entry> m_entries;
};

} // namespace app::editor
