/*
 * Makes imported rows fit for a project file, changing cells in place and summing the changes up
 * in one line for the user.
 */
#include "app/data/StorableText.h"

namespace app::data {

QString makeRowsStorable(QList<QStringList>& rows)
{
    int changed = 0;
    int firstRow = -1;
    int firstColumn = -1;
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c) {
            // The test reads through at(), which does not detach the shared lists; only a cell
            // that must change pays for a copy through operator[].
            if (toolbox::qt::isStorable(rows.at(r).at(c)))
                continue;
            makeStorable(rows[r][c]);
            if (changed++ == 0) {
                firstRow = r;
                firstColumn = c;
            }
        }
    }
    if (changed == 0)
        return QString();
    // Row 0 holds the names, so the index of a data row is already its number counted from 1,
    // while columns need the + 1: indexes 3 and 1 read "row 3, column 2".
    const QString where = firstRow == 0 ? QStringLiteral("the name of column %1").arg(firstColumn + 1)
                                        : QStringLiteral("row %1, column %2").arg(firstRow).arg(firstColumn + 1);
    return QStringLiteral("%1 cell(s) held characters a project cannot store, first %2: vertical tabs and form feeds "
                          "became line breaks and the others were removed.")
        .arg(changed)
        .arg(where);
}

} // namespace app::data
