#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace app::model {
class DocumentModel;
class StringTable;
} // namespace app::model

namespace app::data {

// Cells, empty ones included, an importer lays out for one table; more would cost memory for
// absent or empty cells that a crafted file can give without limit.
constexpr qint64 maxImportCells = 10'000'000;

// Base of the data importers. An importer lives for one import: the user interface opens a file
// with it, reads `table` for a preview (rebuilt after each option change), and finally copies the
// table into the open document. Derived importers read the rows; the base makes every cell
// storable in a project file (makeStorable), makes the rows rectangular, lists what it changed as
// `issues`, and builds the preview in the detached document.
//
// GUI thread. Reading `table` never throws: a read that fails gives an empty table with the
// error as its one issue (a table without rows keeps the import disabled).
class Importer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QVariantMap supportedFiles READ supportedFiles CONSTANT)
    Q_PROPERTY(app::model::StringTable* table READ table NOTIFY tableChanged)
    Q_PROPERTY(QStringList issues READ issues NOTIFY issuesChanged)

public:
    ~Importer() override;

    QString id() const { return m_id; }
    // File extension (without the dot) -> description.
    QVariantMap supportedFiles() const { return m_supportedFiles; }
    QStringList issues() const { return m_issues; }

    // Reads the whole input into `rows` (emptied first), header row first. The base throws.
    virtual void loadWholeData(QList<QStringList>& rows);
    // Makes the rows rectangular; returns what it changed, as texts for the user.
    virtual QStringList normalizeTable(QList<QStringList>& rows);
    // The base opens nothing and returns false.
    Q_INVOKABLE virtual bool openFile(const QString& path);
    // Rebuilds a table that must be read again; otherwise returns the current one (null before
    // the first file). The importer keeps ownership; the table stays valid until the event loop
    // runs after the next rebuild.
    Q_INVOKABLE app::model::StringTable* table();
    // Copies the table of the last `table()` into the model's document and makes it the model's
    // table (one undoable change). False for a null model or when no table was built yet.
    Q_INVOKABLE virtual bool pushDataIntoModel(app::model::DocumentModel* model);

signals:
    void tableChanged();
    void issuesChanged();

protected:
    Importer(const QString& id, const QVariantMap& supportedFiles);

    // The rows must be read again; emits tableChanged.
    void invalidateTable();
    // For loadWholeData: a text shown before the normalisation's issues of this rebuild.
    void addReadIssue(const QString& text);
    // For loadWholeData: empty rows that stood after the last row it gave and were never held;
    // the normalisation reports them with those it removes.
    void addDroppedEmptyRows(qint64 count);
    // For loadWholeData, while rows are still being read: the table already has more data rows,
    // or more cells that hold text, than a project holds. Both throw toolbox::error::exception.
    [[noreturn]] static void refuseRowsBeyondLimit(qint64 limit);
    [[noreturn]] static void refuseTextCellsBeyondLimit(qint64 limit);

private:
    void buildTable(QList<QStringList> rows);

    QString m_id;
    QVariantMap m_supportedFiles;
    bool m_dirty = false;
    std::shared_ptr<app::model::StringTable> m_table;
    QStringList m_issues;
    QStringList m_readIssues;
    qint64 m_droppedEmptyRows = 0;
};

} // namespace app::data
