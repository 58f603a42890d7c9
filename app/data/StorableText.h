#pragma once

#include "toolbox/qt/StorableText.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace app::data {

// Imported text as a project file can hold it: the project's one rule.
using toolbox::qt::makeStorable;

// makeStorable for every cell; row 0 holds the column names. Returns one issue line naming the
// first changed cell (data rows counted from 1), or an empty text when nothing changed.
QString makeRowsStorable(QList<QStringList>& rows);

} // namespace app::data
