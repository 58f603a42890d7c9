/*
 * Chooses a cell's text by its type and sends numbers and dates through the number format of their
 * style. Parsed formats are kept by style for the life of the object, refused ones too, and the
 * issues grow as cells are converted, so they are complete only after the last cell.
 */
#include "app/data/xlsx/CellText.h"

#include "app/data/CsvText.h"

#include <exception>

namespace app::data::xlsx {

CellText::CellText(const XlsxWorkbook& workbook, SpecialDateFormatter special)
    : m_workbook(workbook)
    , m_special(std::move(special))
{
}

QString CellText::operator()(const Cell& cell)
{
    QString text;
    switch (cell.type) {
    case Cell::Type::Empty:
        break;
    case Cell::Type::Boolean:
        text = cell.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        break;
    case Cell::Type::String:
    case Cell::Type::Error:
        text = cell.text;
        break;
    case Cell::Type::Number:
    case Cell::Type::Date: {
        // A negative style means the cell has none, so there is no format code to look up.
        if (cell.style < 0) {
            text = NumberFormat::general(cell.number);
            break;
        }
        auto found = m_formats.find(cell.style);
        if (found == m_formats.end()) {
            const QString code = m_workbook.numberFormatCode(cell.style);
            std::optional<NumberFormat> format;
            try {
                format = NumberFormat(code);
            } catch (const std::exception& e) {
                // Several styles can share one code; the set keeps a refused code from being
                // reported once for each of them.
                if (!m_refusedCodes.contains(code)) {
                    m_refusedCodes.insert(code);
                    m_issues << QStringLiteral("%1; its cells are shown in the General format.")
                                    .arg(QString::fromUtf8(e.what()));
                }
            }
            // A refused format is stored as an empty optional, so later cells of the style go
            // straight to General without another parse.
            found = m_formats.insert(cell.style, format);
        }
        text = found->has_value() ? (*found)->format(cell.number, m_workbook.date1904(), m_special)
                                  : NumberFormat::general(cell.number);
        break;
    }
    }
    return normalizeLineBreaks(text);
}

} // namespace app::data::xlsx
