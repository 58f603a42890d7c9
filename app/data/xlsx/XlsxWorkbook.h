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
    std::vector<Cell> cells;  // by column, only the cells the sheet holds
};

struct Sheet
{
    std::vector<Row> rows;    // by index, only rows that hold at least one cell
    QStringList warnings;     // damaged cells that were read as empty or as text
};

// Limits of the sheet grid; a reference beyond them is an error.
constexpr int maxColumns = 16384;
constexpr int maxRows = 1048576;
// Cells one sheet may hold, so that a crafted part cannot exhaust memory.
constexpr qint64 maxSheetCells = 10'000'000;

// An XLSX workbook read into memory: sheet titles in workbook order, the calendar, the number
// formats of the cell styles, shared strings and each sheet's part. Parts are found through the
// package relationships (transitional and strict namespaces, relative or absolute targets); sheets
// are parsed when read.
//
// A new workbook holds one empty sheet "Sheet1". Every load either replaces the whole workbook or
// throws toolbox::error::exception (not fatal) with a text for the user and leaves it unchanged.
// Not thread-safe.
class XlsxWorkbook
{
public:
    // Returns a part's bytes by its name inside the package (no leading "/"), or nothing when the
    // package holds no such part. May throw for a part it refuses to read.
    using PartReader = std::function<std::optional<QByteArray>(const QString& partName)>;

    XlsxWorkbook();

    // A workbook file. Refuses files that are no ZIP package, and says so for encrypted and
    // legacy (.xls) files, which are OLE compound files.
    void loadFile(const QString& path);
    // The same from the file's bytes; `name` stands for it in messages.
    void loadData(const QByteArray& bytes, const QString& name);
    void load(const PartReader& parts);

    const QStringList& sheetTitles() const { return m_titles; }
    bool date1904() const { return m_date1904; }

    // The number format code of a cell style: a custom code, a built-in one, or General.
    QString numberFormatCode(int style) const;

    // Parses the sheet with that title. Throws when there is none, and for damaged XML,
    // references beyond the grid or more than maxSheetCells cells.
    Sheet readSheet(const QString& title) const;

    // "_xHHHH_" escapes of workbook strings decoded.
    static QString decodeEscapes(const QString& text);
    // 0-based column of letters ("A" 0, "XFD" 16383); -1 when they name none on the grid.
    static int columnIndex(const QStringRef& letters);

private:
    QStringList m_titles;
    std::vector<QByteArray> m_sheetParts;  // per title; empty for a sheet without a part
    QStringList m_sheetPartNames;
    bool m_date1904 = false;
    std::vector<int> m_styleFormats;  // cell format index -> number format id
    QHash<int, QString> m_customFormats;
    QStringList m_sharedStrings;
};

} // namespace app::data::xlsx
