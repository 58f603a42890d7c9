/*
 * Joins wrapped text into one line by copying characters and collapsing runs of breaks, and counts
 * decimal digits by repeated division.
 */
#include "toolbox/qt/StringAux.h"

namespace toolbox::qt::aux::string {

namespace {

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028);
}

} // namespace

QString unwrapLineReturns(const QString& text)
{
    const int n = text.size();
    int i = 0;
    while (i < n && isLineBreak(text[i]))
        ++i;
    bool changed = i > 0;

    QString result;
    result.reserve(n - i);
    while (i < n) {
        if (!isLineBreak(text[i])) {
            result.append(text[i++]);
            continue;
        }
        int end = i;
        while (end < n && isLineBreak(text[end]))
            ++end;
        // A run leaves at most one blank: "a", CR, LF, LF, "b" gives "a b". A blank added for a
        // run at the end is chopped off by the last step.
        changed = true;
        // Leading breaks are gone, so something was written before every later run.
        if (!result.back().isSpace() && (end == n || !text[end].isSpace()))
            result.append(QLatin1Char(' '));
        i = end;
    }
    if (result.endsWith(QLatin1Char(' '))) {
        result.chop(1);
        changed = true;
    }
    return changed ? result : text;
}

int decimalDigits(qint64 value)
{
    int digits = 1;
    // 1234 goes through 123 and 12 to 1, so digits ends at 4.
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

} // namespace toolbox::qt::aux::string
