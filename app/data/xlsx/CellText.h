#pragma once

#include "app/data/xlsx/NumberFormat.h"
#include "app/data/xlsx/XlsxWorkbook.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace app::data::xlsx {

// The text a spreadsheet shows for a cell: numbers and dates through their style's number
// format, booleans as "TRUE" or "FALSE", strings and errors as stored; line breaks become LF.
// A number format that cannot be parsed gives the General text for its cells and one issue
// line. Formats are parsed once per style. Holds the workbook by reference.
class CellText
{
public:
    CellText(const XlsxWorkbook& workbook, SpecialDateFormatter special);

    QString operator()(const Cell& cell);

    // One line per number format that could not be used, in the order met.
    const QStringList& issues() const { return m_issues; }

private:
    const XlsxWorkbook& m_workbook;
    SpecialDateFormatter m_special;
    QHash<int, std::optional<NumberFormat>> m_formats;  // by style; empty when refused
    QSet<QString> m_refusedCodes;
    QStringList m_issues;
};

} // namespace app::data::xlsx
