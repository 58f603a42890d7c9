#pragma once

#include "app/data/Importer.h"

#include <memory>

namespace app::data {

namespace xlsx {
class XlsxWorkbook;
}

// The importer with the id "Excel": one sheet of an XLSX workbook, cells as the spreadsheet shows
// them (numbers and dates through their number formats, system long dates and times in the
// user's locale). Rows are the sheet's rows that hold cells, after the first `skipRows` of them;
// cells keep their sheet columns (an absent cell reads as empty), starting `skipColumns` columns
// to the right of the used area's first column. The used area spans the columns of cells that
// hold a value; a row reaches as far as its last cell within it.
//
// Before a file is opened the workbook holds one empty sheet "Sheet1".
class ImporterExcel : public Importer
{
    Q_OBJECT
    Q_PROPERTY(QStringList sheetNames READ sheetNames NOTIFY sheetNamesChanged)
    Q_PROPERTY(QString dataSheet READ dataSheet WRITE setDataSheet NOTIFY dataSheetChanged)
    Q_PROPERTY(int skipRows READ skipRows WRITE setSkipRows NOTIFY skipRowsChanged)
    Q_PROPERTY(int skipColumns READ skipColumns WRITE setSkipColumns NOTIFY skipColumnsChanged)

public:
    ImporterExcel();
    ~ImporterExcel() override;

    QStringList sheetNames() const;
    // Empty: the first sheet.
    QString dataSheet() const { return m_dataSheet; }
    void setDataSheet(const QString& title);
    int skipRows() const { return m_skipRows; }
    void setSkipRows(int rows);
    int skipColumns() const { return m_skipColumns; }
    void setSkipColumns(int columns);

    // Throws toolbox::error::exception for a sheet that is missing or damaged, for a sheet part
    // past the workbook's budget, and for a used area of more than maxImportCells cells.
    void loadWholeData(QList<QStringList>& rows) override;
    // False, with one error line in the log, when the file is missing or no readable workbook
    // (encrypted and .xls files among them); the importer is then unchanged.
    Q_INVOKABLE bool openFile(const QString& path) override;

signals:
    void sheetNamesChanged();
    void dataSheetChanged();
    void skipRowsChanged();
    void skipColumnsChanged();

private:
    // Stores a different value, invalidates the table, then emits `changed`.
    template <typename T>
    void changeOption(T& field, const T& value, void (ImporterExcel::*changed)());

    std::unique_ptr<xlsx::XlsxWorkbook> m_workbook;
    QString m_dataSheet;
    int m_skipRows = 0;
    int m_skipColumns = 0;
};

} // namespace app::data
