#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace app::data {

// Imported text as a project file can hold it (XML 1.0): vertical tab and form feed become a
// line feed; the other control characters but tab, CR and LF, U+FFFE, U+FFFF and unpaired
// surrogates are removed. Returns whether anything changed.
bool makeStorable(QString& text);

// makeStorable for every cell; row 0 holds the column names. Returns one issue line naming the
// first changed cell (data rows counted from 1), or an empty text when nothing changed.
QString makeRowsStorable(QList<QStringList>& rows);

} // namespace app::data
