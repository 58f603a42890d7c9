#pragma once

#include <QString>

namespace toolbox::qt::aux::string {

// The text as one line: line breaks (LF, CR, U+2028) at the start are dropped; any later run of
// them becomes one blank, or nothing when white space stands on either side of the run; one
// trailing blank is removed. Returns `text` itself (sharing its data) when nothing changes.
QString unwrapLineReturns(const QString& text);

// How many decimal digits a non-negative number takes as text, counted without floating point
// (1 for 0; anything below 10 counts one).
int decimalDigits(qint64 value);

} // namespace toolbox::qt::aux::string
