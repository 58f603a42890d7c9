#pragma once

#include "app/data/xlsx/NumberFormat.h"

#include <QLocale>
#include <QString>

namespace app::data {

// The Excel importer's writer for date and time sections tagged with a system code: "F400" gives
// the long time format, any other code the long date format, with the locale's own month and day
// names. The zone ("t") is left out of both: the serial carries none, so it would always read UTC.
// A date the fields do not make (the start fields of the value 0) gives an empty long date; the
// long time is written from the time fields alone, so 0 is midnight.
//
// The system locale's two formats are read on first use and kept for the process.
QString formatExcelDateTime(const xlsx::DateTime& value, const QString& code);
QString formatExcelDateTime(const xlsx::DateTime& value, const QString& code, const QLocale& locale);

} // namespace app::data
