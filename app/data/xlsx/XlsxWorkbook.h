#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace app::data::xlsx {

// One cell as the sheet stores it. Formula cells hold their cached value.
struct Cell
{
    enum class Type { Empty, Number, Date, Boolean, Error, String };

    int column = 0;      // 0-based
    Type type = Type::Empty;
    double number = 0;   // Number and Date (a serial in the workbook's calendar), Boolean (0 or 1)
    QString text;        // String and Error; the stored value of a Number that does not parse
    int style = -1;      // index into the cell formats; -1 when the cell names none
};

struct Row
{
    int index = 0;       // 0-based
    int lastColumn = -1; // of every cell the row holds, empty ones included
    // By column, only the cells that hold a value: a sheet can hold millions of empty styled
    // cells, which would cost memory and say nothing.
    std::vector<Cell> cells;
};

struct Sheet
{
    std::vector<Row> rows;    // by index, only rows that hold at least one cell, empty or not
    QStringList warnings;     // damaged cells that were read as empty or as text
};

// Limits of the sheet grid; a reference beyond them is an error.
constexpr int maxColumns = 16384;
constexpr int maxRows = 1048576;
// Cells one sheet may hold, so that a crafted part cannot exhaust memory.
constexpr qint64 maxSheetCells = 10'000'000;
// Bytes all parts of one workbook may inflate to together, each part counted once.
constexpr qint64 maxWorkbookBytes = qint64(1) << 30;

// An XLSX workbook: sheet titles in workbook order, the calendar, the number formats of the cell
// styles and shared strings are read at load; a sheet's part is inflated only when that sheet is
// read, and the last one read is kept for the next read. Parts are found through the package
// relationships (transitional and strict namespaces, relative or absolute targets). The package
// stays open while the workbook lives. Two sheets whose titles differ only in case make the
// workbook damaged.
//
// A new workbook holds one empty sheet "Sheet1". Every load either replaces the whole workbook or
// throws toolbox::error::exception (not fatal) with a text for the user and leaves it unchanged.
// Not thread-safe.
class XlsxWorkbook
{
public:
    // Returns a part's bytes by its name inside the package (no leading "/"), or nothing when the
    // package holds no such part. May throw for a part it refuses to read. The workbook keeps it
    // for reading sheets later, so what it refers to must outlive the workbook.
    using PartReader = std::function<std::optional<QByteArray>(const QString& partName)>;

    XlsxWorkbook();

    // A workbook file. Refuses files that are no ZIP package, and says so for encrypted and
    // legacy (.xls) files, which are OLE compound files. `budget` is what all parts read from it
    // may inflate to together.
    void loadFile(const QString& path, qint64 budget = maxWorkbookBytes);
    // The same from the file's bytes; `name` stands for it in messages.
    void loadData(const QByteArray& bytes, const QString& name, qint64 budget = maxWorkbookBytes);
    void load(const PartReader& parts);

    const QStringList& sheetTitles() const { return m_titles; }
    bool date1904() const { return m_date1904; }

    // The number format code of a cell style: a custom code, a built-in one, or General.
    QString numberFormatCode(int style) const;

    // Parses the sheet with that title. Throws when there is none, for damaged XML, references
    // beyond the grid, more than maxSheetCells cells, and for a part that would take the workbook
    // past maxWorkbookBytes.
    Sheet readSheet(const QString& title) const;

    // "_xHHHH_" escapes of workbook strings decoded.
    static QString decodeEscapes(const QString& text);
    // 0-based column of letters ("A" 0, "XFD" 16383); -1 when they name none on the grid.
    static int columnIndex(const QStringRef& letters);

private:
    QStringList m_titles;
    QStringList m_sheetPartNames;  // per title; empty for a sheet without a part
    PartReader m_parts;
    // The part of the sheet read last: options that change the import read it again.
    mutable QString m_lastPartName;
    mutable QByteArray m_lastPart;
    bool m_date1904 = false;
    std::vector<int> m_styleFormats;  // cell format index -> number format id
    QHash<int, QString> m_customFormats;
    QStringList m_sharedStrings;
};

} // namespace app::data::xlsx
