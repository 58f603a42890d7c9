#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace app::model {

// The cells of a table's data rows, kept column by column: one UTF-16 buffer per column and the
// end offset of every row's cell in it, so a cell costs its text and four bytes rather than an
// object. Rows keep the number of cells they were given (a short row has no cells at the right;
// a long row widens the table for itself only).
//
// Immutable once built: any number of threads may read one, and tables share them freely
// (copies, undo steps). Build one with TableCells::Builder.
class TableCells
{
public:
    class Builder;

    // The shared empty instance.
    static std::shared_ptr<const TableCells> empty();

    int rowCount() const { return static_cast<int>(m_widths.size()); }
    // The widest row's number of cells.
    int columnCount() const { return static_cast<int>(m_columns.size()); }
    // Number of cells of `row`; 0 outside the table.
    int width(int row) const;
    // The cell's text; a null string outside the table or beyond the row's cells.
    QString cell(int row, int column) const;
    // The cells of `row` in order; empty outside the table.
    QStringList row(int row) const;
    // Heap bytes held, for measurements.
    std::size_t byteSize() const;

private:
    struct Column
    {
        std::vector<char16_t> text;
        // End of row r's cell in `text`; its start is the end of row r - 1 (0 for row 0).
        std::vector<std::uint32_t> ends;
    };

    std::vector<Column> m_columns;
    std::vector<int> m_widths;
};

// Appends rows one at a time, then hands out the finished cells. Throws toolbox::error::exception
// when a column would hold more text than its offsets can address (4 Gi characters).
class TableCells::Builder
{
public:
    Builder();
    // Starts from the rows of `cells`.
    explicit Builder(const TableCells& cells);

    void reserveRows(int rows);
    void appendRow(const QStringList& cells);
    int rowCount() const { return m_cells->rowCount(); }
    // The built cells; the builder is empty afterwards.
    std::shared_ptr<const TableCells> finish();

private:
    void appendCell(Column& column, const QChar* text, int size);

    std::shared_ptr<TableCells> m_cells;
    int m_reserved = 0;
};

} // namespace app::model

// The rows of a table as the project reader hands them over (see StringTable).
Q_DECLARE_METATYPE(std::shared_ptr<const app::model::TableCells>)
