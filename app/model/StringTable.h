#pragma once

#include "app/model/TableCells.h"
#include "toolbox/qt/model/DataStore.h"
#include "toolbox/qt/model/SubmodelsList.h"

#include <QList>
#include <QStringList>

#include <memory>

namespace app::model {

// One cell or one column name.
class String : public toolbox::qt::model::DataStore
{
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)

public:
    Q_INVOKABLE explicit String(toolbox::qt::model::Document* document);
    // `value` is the initial value and the default.
    String(toolbox::qt::model::Document* document, const QString& value);

    QString value() const;
    void setValue(const QString& text);

signals:
    void valueChanged();

private:
    toolbox::qt::model::DataPropertyRef valueRef{this, "value"};
};

// One row of the table, or the column names. A list handed out by StringTable::row is a view
// of that row's cells: it holds no Strings, reads the cells the table had when the view was made,
// and becomes an ordinary list of its own (unlinked from the table) once `setStrings` is called.
class StringList : public toolbox::qt::model::SubmodelsList
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    Q_INVOKABLE explicit StringList(toolbox::qt::model::Document* document);
    // A view of `row` of `cells`, made by the table; not recorded in the document.
    StringList(toolbox::qt::model::Document* document, std::shared_ptr<const TableCells> cells, int row);

    bool validateItemType(std::shared_ptr<toolbox::qt::model::DataStore> item) override;

    // Number of Strings, or of the viewed row's cells.
    Q_INVOKABLE int count() const;
    // The text at `index`; "" outside the list or for an item that is not a String (a
    // hand-edited file may hold rows shorter than the header).
    Q_INVOKABLE QString stringAt(int index) const;
    // Replaces all items by new Strings holding `texts`, as one change of "items".
    void setStrings(const QStringList& texts);
    QStringList strings() const;

private:
    std::shared_ptr<const TableCells> m_viewCells;
    int m_viewRow = -1;
};

// The data: column names and rows of cells, in file order. Rows are stored as given, not made
// rectangular.
//
// The column names are a StringList of Strings; the data rows live in column storage
// (TableCells), not in the "items" attribute, which stays empty: no object exists per row or
// cell. The rows are written to and read from the model map exactly as a list of StringLists of
// Strings would be, so stored projects and copies are unchanged. Every change of the rows is one
// undoable step that swaps the shared, immutable cells.
//
// Reading (count, row, cell, cells) is safe from any number of threads while nothing changes
// the table; changes belong to the document's thread.
class StringTable : public toolbox::qt::model::SubmodelsList
{
    Q_OBJECT
    Q_PROPERTY(app::model::StringList* columns READ columnsRaw NOTIFY columnsChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    Q_INVOKABLE explicit StringTable(toolbox::qt::model::Document* document);

    bool validateItemType(std::shared_ptr<toolbox::qt::model::DataStore> item) override;

    // Row 0 gives the column names, the others the data rows; one undo step when the document
    // records undo. Rows are released from `rows` as they are stored, so a caller that moves
    // its rows in never holds the table twice.
    void setRows(QList<QStringList> rows);

    std::shared_ptr<StringList> columns() const;
    StringList* columnsRaw() const;

    // Number of data rows.
    Q_INVOKABLE int count() const;
    // A view of data row `index` (0-based), made on each call; empty outside the table.
    std::shared_ptr<StringList> row(int index) const;
    // The text of data row `row`, column `column`; "" outside the table or the row.
    Q_INVOKABLE QString cell(int row, int column) const;
    // The cells of data row `row`; empty outside the table.
    Q_INVOKABLE QStringList rowStrings(int row) const;
    // The data rows as they are now; the table swaps, never changes, what it hands out.
    std::shared_ptr<const TableCells> cells() const;

    // A new table in `document` with the same column names and rows, recorded in it without undo.
    // The rows are shared, not copied.
    std::shared_ptr<StringTable> copyInto(toolbox::qt::model::Document* document) const;

    // Rows enter and leave the cells: a StringList inserted becomes a row holding its texts.
    using SubmodelsList::append;
    bool append(std::shared_ptr<toolbox::qt::model::DataStore> item) override;
    bool insertAfter(int index, std::shared_ptr<toolbox::qt::model::DataStore> item) override;
    bool replace(int index, std::shared_ptr<toolbox::qt::model::DataStore> item) override;
    Q_INVOKABLE void erase(int index, int count);
    Q_INVOKABLE void erase(int index) { erase(index, 1); }

    // Besides the stored list of rows, "items" may hold the rows as built cells
    // (std::shared_ptr<const TableCells>, which the project reader makes, see below) or as the
    // item source a map made for a writer holds.
    void deserializeProperty(const QString& name, sDataPropertyInfo& info, const QVariant& stored,
                             bool resetFirst) override;
    QVariant serializeProperty(const QString& name, const sDataPropertyInfo& info) override;
    void resetProperty(const QString& name) override;

    // Lets the model XML reader build a table's rows as it reads them, instead of a map per
    // row and cell first. Called once at start-up with the type registration.
    static void registerStoredRowsReader();

signals:
    void columnsChanged();

private:
    friend class CommandChangeTableCells;

    // Swaps in `cells`, recording the step for undo unless silenced, loading or undo is off.
    void changeCells(std::shared_ptr<const TableCells> cells);
    // Swaps in `cells` and announces the change; no undo record.
    void storeCells(std::shared_ptr<const TableCells> cells);

    toolbox::qt::model::DataPropertyRef columnsRef{this, "columns"};
    std::shared_ptr<const TableCells> m_cells = TableCells::empty();
};

} // namespace app::model
