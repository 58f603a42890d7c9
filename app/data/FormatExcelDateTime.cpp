/*
 * Writes a spreadsheet date or time with a locale's long formats after removing the zone token
 * from them. Both overloads end in write, which picks the time or the date format by the code;
 * they differ in where the locale comes from and in whether the stripped formats are kept.
 */
#include "app/data/FormatExcelDateTime.h"

#include <QDateTime>

namespace app::data {

namespace {

// Drops the zone token and the blank that joined it to the rest; quoted text stays.
QString withoutZone(const QString& format)
{
    QString out;
    bool quoted = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == '\'')
            quoted = !quoted;
        // A "t" inside quotes is literal text and stays. Outside them the whole run of "t" goes,
        // so "HH:mm:ss t" becomes "HH:mm:ss".
        if (quoted || c != 't') {
            out += c;
            continue;
        }
        while (i + 1 < format.size() && format.at(i + 1) == 't')
            ++i;
        while (!out.isEmpty() && out.back().isSpace())
            out.chop(1);
    }
    return out.trimmed();
}

QString write(const xlsx::DateTime& value, const QString& code, const QLocale& locale, const QString& timeFormat,
              const QString& dateFormat)
{
    // QTime takes milliseconds, so 250000 microseconds become 250 and any finer part is cut off.
    const QTime time(value.hour, value.minute, value.second, value.microsecond / 1000);
    if (code == QLatin1String("F400"))
        return locale.toString(time, timeFormat);
    // UTC has no daylight saving gaps, so no time of day is missing on any date.
    const QDateTime dateTime(QDate(value.year, value.month, value.day), time, Qt::UTC);
    return locale.toString(dateTime, dateFormat);
}

} // namespace

QString formatExcelDateTime(const xlsx::DateTime& value, const QString& code)
{
    static const QString timeFormat = withoutZone(QLocale::system().timeFormat(QLocale::LongFormat));
    static const QString dateFormat = withoutZone(QLocale::system().dateFormat(QLocale::LongFormat));
    return write(value, code, QLocale::system(), timeFormat, dateFormat);
}

QString formatExcelDateTime(const xlsx::DateTime& value, const QString& code, const QLocale& locale)
{
    return write(value, code, locale, withoutZone(locale.timeFormat(QLocale::LongFormat)),
                 withoutZone(locale.dateFormat(QLocale::LongFormat)));
}

} // namespace app::data
