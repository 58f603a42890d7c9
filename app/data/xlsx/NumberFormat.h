#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace app::data::xlsx {

// A spreadsheet serial split into calendar fields. Fields that make no real date are kept as they
// are: the serial 0 of the 1900 calendar is 1900-01-00 and 60 is 1900-02-29, as the spreadsheet
// shows them.
struct DateTime
{
    int year = 0;
    int month = 1;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int microsecond = 0;

    bool operator==(const DateTime& o) const
    {
        return year == o.year && month == o.month && day == o.day && hour == o.hour &&
               minute == o.minute && second == o.second && microsecond == o.microsecond;
    }
};

// Writes a date or time section that carries a system code ("F400" long time, "F800" long date)
// in the user's own convention.
using SpecialDateFormatter = std::function<QString(const DateTime& value, const QString& systemCode)>;

// A spreadsheet number format: parsed once, then applied to any number of values.
//
// Numbers are written as the spreadsheet shows them: the value is first taken to 15 significant
// digits, then rounded half away from zero at the shown precision; separators are "." and ","
// whatever the user's locale, as the format codes in workbooks are written. Up to four sections
// (positive; negative; zero; text) with optional conditions such as [>=100]; literals ("text",
// \x), `_x` as one space, `*x` as nothing, colours ignored, [$cur-LCID] gives its currency text
// and accepts any hexadecimal LCID ("x-sysdate" and "x-systime" stand for the system codes);
// digit placeholders 0 # ?, grouping, scaling commas, %, exponents, fractions, General and @.
// Dates and times follow the 1900 calendar with its leap day 1900-02-29, or the 1904 calendar;
// a time is rounded to the shown fraction of a second before it is split (whole seconds when
// none is shown).
class NumberFormat
{
public:
    // The General format.
    NumberFormat();
    // Parses `code`. Throws toolbox::error::exception (not fatal) naming the token it cannot
    // handle: unknown [..] tags, bad locale codes, unterminated quotes or brackets, more than four
    // sections, era and calendar codes.
    explicit NumberFormat(const QString& code);
    ~NumberFormat();
    NumberFormat(const NumberFormat&);
    NumberFormat& operator=(const NumberFormat&);

    const QString& code() const { return m_code; }

    // The code of a built-in format id (0-49); General for ids that have none.
    static QString builtinCode(int id);

    // The text of `value`. Never throws. A date or time section with a system code goes to
    // `special` when one is given. Values outside the calendar (before 1900 / after 9999) and
    // non-finite values give the General text.
    QString format(double value, bool date1904 = false,
                   const SpecialDateFormatter& special = {}) const;

    // Up to 15 significant digits, without exponent for 1e-9 <= |x| < 1e15.
    static QString general(double value);

    // The calendar fields of a serial (its absolute value), time rounded to the millisecond.
    static DateTime dateTimeFromSerial(double serial, bool date1904);

    struct Section;

private:
    QString m_code;
    std::vector<std::shared_ptr<const Section>> m_sections;
};

} // namespace app::data::xlsx
