/*
 * Checks how the system codes F800 (long date) and F400 (long time) in a number format become
 * text. NumberFormat hands the date and the code to a callback, which calls formatExcelDateTime
 * with a fixed locale, so the expected texts do not depend on the machine's settings.
 */
#include "app/data/FormatExcelDateTime.h"

#include <gtest/gtest.h>

using app::data::formatExcelDateTime;
using app::data::xlsx::NumberFormat;

namespace {

QString systemFormatted(double value, const char* code, const QLocale& locale)
{
    return NumberFormat(QString::fromUtf8(code)).format(value, false, [&](const auto& dateTime, const QString& system) {
        return formatExcelDateTime(dateTime, system, locale);
    });
}

} // namespace

TEST(NumberFormat, SystemLongDateAndTimeFollowTheLocale)
{
    const struct
    {
        const char* locale;
        double value;
        // The pattern after the bracket has no effect: h:mm still gives seconds in 13:30:00. The
        // letter case of the code does not matter either. In the value, 45000 is the day and the
        // fraction is the time, so 13.5 / 24 is half past one.
        const char* code;
        const char* expected;
    } cases[] = {
        {"en_US", 45000.5, "[$-F800]dddd, mmmm dd, yyyy", "Wednesday, March 15, 2023"},
        {"de_DE", 45000.5, "[$-F800]dddd, mmmm dd, yyyy", "Mittwoch, 15. M\u00e4rz 2023"},
        {"en_US", 45000.5, "[$-f400]h:mm:ss AM/PM", "12:00:00 PM"},
        {"de_DE", 45000.5, "[$-f400]h:mm:ss AM/PM", "12:00:00"},
        {"de_DE", 45000 + 13.5 / 24, "[$-F400]h:mm", "13:30:00"},
        // Midnight of the value 0 has a long time, but no long date.
        {"en_US", 0, "[$-F400]h:mm:ss", "12:00:00 AM"},
        {"de_DE", 0, "[$-F400]h:mm:ss", "00:00:00"},
        {"en_US", 0, "[$-F800]yyyy-mm-dd", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.code);
        EXPECT_EQ(systemFormatted(c.value, c.code, QLocale(QString::fromUtf8(c.locale))).toStdString(), c.expected);
    }
}

TEST(NumberFormat, SystemLocaleFormatsNeverCarryAZone)
{
    // Without a locale argument the wording is not fixed, so only its properties are checked. Qt's
    // long time format can name the time zone, which a spreadsheet time does not have.
    const QString text = formatExcelDateTime(NumberFormat::dateTimeFromSerial(45000.5, false), QStringLiteral("F400"));
    EXPECT_FALSE(text.isEmpty());
    EXPECT_FALSE(text.contains(QLatin1String("UTC")));
    EXPECT_FALSE(formatExcelDateTime(NumberFormat::dateTimeFromSerial(45000.5, false), QStringLiteral("F800")).isEmpty());
}
