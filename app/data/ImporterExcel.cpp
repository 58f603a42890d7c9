/*
 * Reads one sheet of a workbook into rows of display texts. openFile swaps in a newly loaded
 * workbook, and the option setters change what is taken from it; both mark the table for reading
 * again. loadWholeData then finds the columns that hold values, applies the skips, checks the size
 * before it makes any text, and sends each cell through CellText, padding so that a cell's index
 * in its row follows from its sheet column.
 */
#include "app/data/ImporterExcel.h"

#include "app/data/FormatExcelDateTime.h"
#include "app/data/xlsx/CellText.h"
#include "app/data/xlsx/XlsxWorkbook.h"
#include "toolbox/error/Error.h"
#include "toolbox/logger/Logger.h"

#include <algorithm>

namespace app::data {

ImporterExcel::ImporterExcel()
    : Importer(QStringLiteral("Excel"), QVariantMap{{QStringLiteral("xlsx"), QStringLiteral("Excel files")}})
    , m_workbook(std::make_unique<xlsx::XlsxWorkbook>())
{
}

// Defined here because the header only declares XlsxWorkbook, and unique_ptr needs the complete
// type to delete it.
ImporterExcel::~ImporterExcel() = default;

QStringList ImporterExcel::sheetNames() const
{
    return m_workbook->sheetTitles();
}

template <typename T>
void ImporterExcel::changeOption(T& field, const T& value, void (ImporterExcel::*changed)())
{
    // The field is set before any signal goes out, so a listener that reads the table at once gets
    // it with the new value.
    if (value == field)
        return;
    field = value;
    invalidateTable();
    emit(this->*changed)();
}

void ImporterExcel::setDataSheet(const QString& title)
{
    changeOption(m_dataSheet, title, &ImporterExcel::dataSheetChanged);
}

void ImporterExcel::setSkipRows(int rows)
{
    changeOption(m_skipRows, rows, &ImporterExcel::skipRowsChanged);
}

void ImporterExcel::setSkipColumns(int columns)
{
    changeOption(m_skipColumns, columns, &ImporterExcel::skipColumnsChanged);
}

bool ImporterExcel::openFile(const QString& path)
{
    // Loaded into a separate workbook, so that a failure leaves the current one, its sheet names
    // and the options in place.
    auto workbook = std::make_unique<xlsx::XlsxWorkbook>();
    try {
        workbook->loadFile(path);
    } catch (const std::exception& e) {
        toolbox::logger::logstream(toolbox::logger::instance(), toolbox::logger::error, toolbox::logger::both)
            << e.what();
        return false;
    }
    m_workbook = std::move(workbook);
    invalidateTable();
    // The chosen title belonged to the previous workbook; empty selects the first sheet of the new
    // one. A listener may have read the table between the two invalidations, with the old title,
    // so it must be read again.
    if (!m_dataSheet.isEmpty()) {
        m_dataSheet.clear();
        invalidateTable();
        emit dataSheetChanged();
    }
    emit sheetNamesChanged();
    return true;
}

void ImporterExcel::loadWholeData(QList<QStringList>& rows)
{
    rows.clear();
    const QStringList titles = m_workbook->sheetTitles();
    if (titles.isEmpty())
        return;
    const QString title = m_dataSheet.isEmpty() ? titles.first() : m_dataSheet;
    const xlsx::Sheet sheet = m_workbook->readSheet(title);
    for (const QString& warning : sheet.warnings)
        addReadIssue(warning);
    // The used area's columns are those of cells that hold a value: an empty styled cell far
    // to the right would otherwise cost a column of empty texts in every row.
    int firstColumn = xlsx::maxColumns;
    int lastColumn = -1;
    for (const xlsx::Row& row : sheet.rows) {
        if (row.cells.empty())
            continue;
        // front and back are a row's outermost cells only because its cells stand in column order.
        firstColumn = std::min(firstColumn, row.cells.front().column);
        lastColumn = std::max(lastColumn, row.cells.back().column);
    }
    if (lastColumn < 0)
        return;
    // Negative skips count as huge, as unsigned numbers would.
    const qint64 rowCount = qint64(sheet.rows.size());
    const qint64 columnCount = qint64(lastColumn) - firstColumn + 1;
    // Skipping as many rows or columns as there are leaves an empty table, not an error. Past this
    // check both differences are at least 1.
    if (m_skipRows < 0 || m_skipColumns < 0 || rowCount <= m_skipRows || columnCount <= m_skipColumns)
        return;
    // The product needs 64 bits: a full sheet of 1048576 rows and 16384 columns has about 17
    // billion cells.
    if ((rowCount - m_skipRows) * (columnCount - m_skipColumns) > maxImportCells)
        throw toolbox::error::exception(
            QStringLiteral("Sheet \"%1\" is too large to import: its used area of %2 rows and %3 columns holds more "
                           "than %4 cells.")
                .arg(title)
                .arg(rowCount - m_skipRows)
                .arg(columnCount - m_skipColumns)
                .arg(maxImportCells)
                .toStdString());

    xlsx::CellText text(*m_workbook, [](const xlsx::DateTime& value, const QString& code) {
        return formatExcelDateTime(value, code);
    });
    // With values from column 2 on and one column skipped, index 0 of each row is sheet column 3.
    const int startColumn = firstColumn + m_skipColumns;
    for (std::size_t r = std::size_t(m_skipRows); r < sheet.rows.size(); ++r) {
        const auto& cells = sheet.rows[r].cells;
        // A row reaches its last cell, an empty one too, within the used area.
        const int end = std::min(sheet.rows[r].lastColumn, lastColumn);
        QStringList row;
        if (end >= startColumn)
            row.reserve(end - startColumn + 1);
        for (const xlsx::Cell& cell : cells) {
            if (cell.column < startColumn)
                continue;
            // The next free index stands for column startColumn + row.size(). With startColumn 3,
            // a cell in column 5 gets two empty texts before it and lands at index 2.
            while (startColumn + row.size() < cell.column)
                row.append(QString());
            row.append(text(cell));
        }
        while (startColumn + row.size() <= end)
            row.append(QString());
        // A row whose cells all lie in skipped columns is added as an empty row, so the rows below
        // keep their positions.
        rows.append(row);
    }
    // Read only after the loop, because CellText collects its issues while it converts cells.
    for (const QString& issue : text.issues())
        addReadIssue(issue);
}

} // namespace app::data
