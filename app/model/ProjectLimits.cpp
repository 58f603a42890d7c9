/*
 * Estimates the size of a table as project XML and refuses one beyond the project's limits. The
 * first row holds the column names: it counts towards cells and size but not towards the row
 * limit. checkTableFits makes the cheap counts first and measures the text last, and the first
 * limit exceeded decides the message.
 */
#include "app/model/ProjectLimits.h"

#include "toolbox/error/Error.h"
#include "toolbox/qt/StringAux.h"
#include "toolbox/qt/model/serializer/Xml.h"

namespace app::model {

namespace {

using toolbox::qt::aux::string::decimalDigits;

// Measured on the writer's output with some room: a cell is an "item_<n>" element holding a
// "value" leaf, indented six and seven levels deep; a row adds its "item_<n>" and "items".
constexpr qint64 kCellOverhead = 150;
constexpr qint64 kRowOverhead = 165;

[[noreturn]] void refuse(const QString& text)
{
    throw toolbox::error::exception(text.toStdString(), false);
}

} // namespace

qint64 tableXmlSize(const QList<QStringList>& rows)
{
    qint64 size = 0;
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList& row = rows.at(r);
        // The number stands in both the opening and the closing tag, so its digits count twice:
        // row 12 adds 165 + 4 = 169 before its cells.
        size += kRowOverhead + 2 * decimalDigits(r);
        for (int c = 0; c < row.size(); ++c)
            size += kCellOverhead + 2 * decimalDigits(c)
                    + toolbox::qt::model::serializer::Xml::writtenSize(row.at(c));
    }
    return size;
}

void checkTableFits(const QList<QStringList>& rows, const ProjectLimits& limits)
{
    // An empty list gives -1 and passes.
    if (rows.size() - 1 > limits.tableRows) {
        refuse(QStringLiteral("The table has %1 rows; a project holds at most %2.")
                   .arg(rows.size() - 1)
                   .arg(limits.tableRows));
    }
    qint64 cells = 0;
    for (const QStringList& row : rows)
        cells += row.size();
    if (cells > limits.tableCells) {
        refuse(QStringLiteral("The table has %1 cells (column names included); a project holds at most %2.")
                   .arg(cells)
                   .arg(limits.tableCells));
    }
    if (tableXmlSize(rows) > limits.tableXmlBytes) {
        // The shift turns bytes into whole MiB, rounded down: 3145728 gives 3.
        refuse(QStringLiteral("The table holds more text than a project can store (%1 MiB in the project file). "
                              "Import fewer rows or columns.")
                   .arg(limits.tableXmlBytes >> 20));
    }
}

} // namespace app::model
