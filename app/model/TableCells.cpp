/*
 * Builds and reads tables whose rows may differ in length. For each appended row the builder adds
 * one end offset to every column, also where the row has no cell, so a row number indexes every
 * column directly. The row widths are kept apart and tell an absent cell from an empty one. Reads
 * go through width(), which does the range checks for the offset lookups. finish() trims the
 * buffers and gives the cells away as const, and the builder goes on with a new table.
 */
#include "app/model/TableCells.h"

#include "toolbox/error/Error.h"

#include <limits>

namespace app::model {

std::shared_ptr<const TableCells> TableCells::empty()
{
    static const std::shared_ptr<const TableCells> none = std::make_shared<TableCells>();
    return none;
}

int TableCells::width(int row) const
{
    if (row < 0 || row >= rowCount())
        return 0;
    return m_widths[static_cast<std::size_t>(row)];
}

QString TableCells::cell(int row, int column) const
{
    // A row out of range has width 0, so this one test covers bad rows as well as bad columns, and
    // both index steps below rely on it.
    if (column < 0 || column >= width(row))
        return QString();
    const Column& data = m_columns[static_cast<std::size_t>(column)];
    const auto r = static_cast<std::size_t>(row);
    // With ends {3, 3, 7}, row 0 is characters 0 to 3, row 1 is empty (3 to 3) and row 2 is 3 to
    // 7.
    const std::uint32_t start = r == 0 ? 0 : data.ends[r - 1];
    const std::uint32_t end = data.ends[r];
    // This QString constructor copies the characters, so the result may outlive the table.
    return QString(reinterpret_cast<const QChar*>(data.text.data() + start), static_cast<int>(end - start));
}

QStringList TableCells::row(int row) const
{
    QStringList cells;
    const int n = width(row);
    cells.reserve(n);
    for (int c = 0; c < n; ++c)
        cells.append(cell(row, c));
    return cells;
}

std::size_t TableCells::byteSize() const
{
    // Capacities are counted, not sizes, so room reserved but not used shows up too.
    std::size_t bytes = m_widths.capacity() * sizeof(int) + m_columns.capacity() * sizeof(Column);
    for (const Column& column : m_columns)
        bytes += column.text.capacity() * sizeof(char16_t) + column.ends.capacity() * sizeof(std::uint32_t);
    return bytes;
}

TableCells::Builder::Builder()
    : m_cells(std::make_shared<TableCells>())
{
}

// Copies the whole table, so appending here leaves the shared source as it was.
TableCells::Builder::Builder(const TableCells& cells)
    : m_cells(std::make_shared<TableCells>(cells))
{
}

void TableCells::Builder::reserveRows(int rows)
{
    // Kept for columns that appendRow() opens later; the loop below reaches only those that exist
    // now.
    m_reserved = std::max(0, rows);
    m_cells->m_widths.reserve(static_cast<std::size_t>(m_reserved));
    for (Column& column : m_cells->m_columns)
        column.ends.reserve(static_cast<std::size_t>(m_reserved));
}

void TableCells::Builder::appendCell(Column& column, const QChar* text, int size)
{
    const std::size_t end = column.text.size() + static_cast<std::size_t>(size);
    // Tested before the column is touched; past this point the cast to 32 bits cannot cut the
    // offset.
    if (end > std::numeric_limits<std::uint32_t>::max())
        throw toolbox::error::exception("A column of the table holds more text than a table can keep.");
    column.text.insert(column.text.end(), reinterpret_cast<const char16_t*>(text),
                       reinterpret_cast<const char16_t*>(text) + size);
    column.ends.push_back(static_cast<std::uint32_t>(end));
}

void TableCells::Builder::appendRow(const QStringList& cells)
{
    TableCells& table = *m_cells;
    const std::size_t rows = table.m_widths.size();
    // A row wider than any before opens columns that are empty in the earlier rows.
    while (table.m_columns.size() < static_cast<std::size_t>(cells.size())) {
        Column column;
        column.ends.reserve(std::max(rows + 1, static_cast<std::size_t>(m_reserved)));
        // Zero ends give the earlier rows empty cells: a third column opened by row 2 starts as
        // {0, 0}, and the loop below adds the end for row 2.
        column.ends.assign(rows, 0);
        table.m_columns.push_back(std::move(column));
    }
    for (std::size_t c = 0; c < table.m_columns.size(); ++c) {
        Column& column = table.m_columns[c];
        if (c < static_cast<std::size_t>(cells.size())) {
            const QString& text = cells.at(static_cast<int>(c));
            appendCell(column, text.constData(), text.size());
        } else {
            // Repeats the last end, which keeps `ends` as long as the list of rows.
            appendCell(column, nullptr, 0);
        }
    }
    // rowCount() counts widths, so the row exists for readers only from here on.
    table.m_widths.push_back(cells.size());
}

std::shared_ptr<const TableCells> TableCells::Builder::finish()
{
    // Growth leaves up to half of every buffer unused; a table lives long enough to trim it.
    for (Column& column : m_cells->m_columns) {
        column.text.shrink_to_fit();
        column.ends.shrink_to_fit();
    }
    m_cells->m_widths.shrink_to_fit();
    // The builder gives up its own pointer, so later appends cannot change cells already handed
    // out.
    std::shared_ptr<const TableCells> done = std::move(m_cells);
    m_cells = std::make_shared<TableCells>();
    m_reserved = 0;
    return done;
}

} // namespace app::model
