/*
 * Turns what a subclass reads into a preview table and hands a copy of it to a document.
 * invalidateTable marks the preview stale, and the next table() call runs loadWholeData, makes the
 * text storable, squares the rows and checks the limits. Problems met on the way are gathered as
 * issues, and a failure gives an empty table rather than an exception. pushDataIntoModel uses the
 * table built last, so table() has to run before it.
 */
#include "app/data/Importer.h"

#include "app/data/StorableText.h"
#include "app/model/DocumentModel.h"
#include "app/model/ProjectLimits.h"
#include "app/model/StringTable.h"
#include "toolbox/error/Error.h"
#include "toolbox/logger/Logger.h"
#include "toolbox/qt/model/Detached.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/Properties.h"

#include <QQmlEngine>
#include <QTimer>

namespace app::data {

namespace {

// A row without cells counts as empty, but a cell holding just blanks does not.
bool isEmptyRow(const QStringList& row)
{
    for (const QString& cell : row)
        if (!cell.isEmpty())
            return false;
    return true;
}

} // namespace

Importer::Importer(const QString& id, const QVariantMap& supportedFiles)
    : m_id(id)
    , m_supportedFiles(supportedFiles)
{
}

Importer::~Importer() = default;

void Importer::loadWholeData(QList<QStringList>&)
{
    throw toolbox::error::exception("Importer::loadWholeData() method must be implemented in the inherited class.");
}

QStringList Importer::normalizeTable(QList<QStringList>& rows)
{
    QStringList issues;
    // Starts from the empty rows the reader already left out, so the message gives one total for
    // both.
    qint64 removedRows = m_droppedEmptyRows;
    // The first row is kept even when it is empty, because it sets the table's width.
    while (rows.size() > 1 && isEmptyRow(rows.last())) {
        rows.removeLast();
        ++removedRows;
    }
    if (removedRows > 0)
        issues << QStringLiteral("%1 empty line(s) removed from the end of the table.").arg(removedRows);

    int removedColumns = 0;
    while (!rows.isEmpty() && !rows.first().isEmpty()) {
        const int last = rows.first().size() - 1;
        bool empty = true;
        // A row too short to reach the column counts as empty there: a first row A, B, "" above a
        // row 1, 2 loses its third column.
        for (const QStringList& row : rows)
            empty = empty && (row.size() <= last || row.at(last).isEmpty());
        if (!empty)
            break;
        for (QStringList& row : rows)
            if (row.size() > last)
                row.removeAt(last);
        ++removedColumns;
    }
    if (removedColumns > 0)
        issues << QStringLiteral("%1 empty column(s) removed from the right side of the table.").arg(removedColumns);

    const int width = rows.isEmpty() ? 0 : rows.first().size();
    // Index 0 is the first row, whose width is the measure, so "Row 1" in a message is the row
    // below it.
    for (int r = 1; r < rows.size(); ++r) {
        QStringList& row = rows[r];
        const int n = row.size();
        if (n < width) {
            issues << QStringLiteral("Row %1 is %2 item(s) long, must be %3, extra empty cells has been added.")
                          .arg(r)
                          .arg(n)
                          .arg(width);
            while (row.size() < width)
                row.append(QString());
        } else if (n > width) {
            issues << QStringLiteral("Row %1 is %2 item(s) long, must be %3, exceeding items have been removed.")
                          .arg(r)
                          .arg(n)
                          .arg(width);
            row.erase(row.begin() + width, row.end());
        }
    }
    return issues;
}

bool Importer::openFile(const QString&)
{
    return false;
}

void Importer::invalidateTable()
{
    // Nothing is read here; the work waits until table() is next called.
    m_dirty = true;
    emit tableChanged();
}

void Importer::addReadIssue(const QString& text)
{
    // table() clears this list before each read, so an issue has to be added while loadWholeData
    // runs to appear with that read.
    m_readIssues << text;
}

void Importer::addDroppedEmptyRows(qint64 count)
{
    m_droppedEmptyRows += count;
}

void Importer::refuseRowsBeyondLimit(qint64 limit)
{
    // When thrown during loadWholeData, this ends the read at once, and table() shows the message
    // as an issue beside an empty preview.
    throw toolbox::error::exception(
        QStringLiteral("The table has more than %1 rows; a project holds at most %1.").arg(limit).toStdString());
}

void Importer::refuseTextCellsBeyondLimit(qint64 limit)
{
    throw toolbox::error::exception(
        QStringLiteral("The table has more than %1 cells that hold text (column names included); a project holds at "
                       "most %1 cells.")
            .arg(limit)
            .toStdString());
}

app::model::StringTable* Importer::table()
{
    if (!m_dirty)
        return m_table.get();
    // Cleared before the read, so a failed read is not repeated each time the property is read,
    // but only after invalidateTable.
    m_dirty = false;
    QList<QStringList> rows;
    m_readIssues.clear();
    m_droppedEmptyRows = 0;
    QStringList issues;
    // QML reads this property: a failed read becomes an empty preview with its reason.
    try {
        loadWholeData(rows);
        // Before the normalisation, which may then drop a column these characters alone filled.
        const QString storable = makeRowsStorable(rows);
        if (!storable.isEmpty())
            addReadIssue(storable);
        // Issues from the reader come first, followed by those from squaring the rows.
        issues = m_readIssues + normalizeTable(rows);
        app::model::checkTableFits(rows);
    } catch (const std::exception& e) {
        // Rows read before the failure are dropped, so no partial table is shown, while the issues
        // the reader had reported are kept.
        rows.clear();
        issues = m_readIssues;
        issues << QString::fromUtf8(e.what());
        toolbox::logger::logstream(toolbox::logger::instance(), toolbox::logger::error, toolbox::logger::both)
            << "Import preview: " << e.what();
    } catch (...) {
        rows.clear();
        issues = m_readIssues;
        issues << QStringLiteral("The data could not be read.");
        toolbox::logger::logstream(toolbox::logger::instance(), toolbox::logger::error, toolbox::logger::both)
            << "Import preview: an unknown error stopped the read.";
    }
    // Issues and table are both in place before the signal, so a handler that calls table() gets
    // the finished one.
    m_issues = issues;
    buildTable(std::move(rows));
    emit issuesChanged();
    return m_table.get();
}

void Importer::buildTable(QList<QStringList> rows)
{
    // QML may still hold the old table until the event loop runs.
    if (m_table)
        QTimer::singleShot(0, [old = m_table] { (void)old; });
    std::shared_ptr<app::model::StringTable> table;
    {
        auto& detached = toolbox::qt::model::detached::instance();
        // The lock covers just the creation in the shared detached document; the rows are filled
        // in after it is released.
        const std::lock_guard<std::mutex> lock(detached.mutex);
        table = toolbox::qt::model::makeModel<app::model::StringTable>(&detached.document);
    }
    // The shared pointer owns the table; without this the QML engine could claim it and delete it
    // a second time.
    QQmlEngine::setObjectOwnership(table.get(), QQmlEngine::CppOwnership);
    m_table = table;
    // Moved in: the table releases each row as it stores it, so the rows are never held twice.
    m_table->setRows(std::move(rows));
}

bool Importer::pushDataIntoModel(app::model::DocumentModel* model)
{
    // The table pointer is null until table() has run once, and then nothing is handed over.
    if (!model || !m_table)
        return false;
    // The copy shares the preview's cells, which never change once built.
    model->setTable(m_table->copyInto(model->document()));
    return true;
}

} // namespace app::data
