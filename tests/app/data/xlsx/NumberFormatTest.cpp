/*
 * Pins down how a number and a format code become text. The usual path is that the NumberFormat
 * constructor parses the code, throwing on tokens it cannot write, and format then picks a section
 * and writes the value. Tables of inputs and expected texts drive the loops, with a trace naming
 * the row that fails. Separate tests cover built-in ids, refused codes, the callback for system
 * date codes, the conversion of serials to date fields, and values that are infinite, not a number
 * or at the edges of double.
 */
#include "app/data/xlsx/NumberFormat.h"

#include "toolbox/error/Error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using app::data::xlsx::DateTime;
using app::data::xlsx::NumberFormat;

namespace {

struct Case
{
    double value;
    const char* format;
    const char* expected;
    bool date1904 = false;
};

// Codes are read as UTF-8 because some hold a euro sign. A refused code throws here already, in
// the constructor, before format is reached.
QString formatted(double value, const char* code, bool date1904 = false)
{
    return NumberFormat(QString::fromUtf8(code)).format(value, date1904);
}

} // namespace

// Rounding works on the decimal value at 15 significant digits, not on the stored binary one.
// 2.675 is stored slightly below 2.675, so rounding it directly would give 2.67; taken as
// 2.67500000000000 it is a true half and goes away from zero to 2.68. The same step turns 0.1 +
// 0.2 into 0.300000000000000.
TEST(NumberFormat, WritesValuesAsTheSpreadsheetShowsThem)
{
    // In the 1900 system serial 60 is a 29 February that the calendar never had, so 59 is the 28th
    // and 61 is 1 March. The 1904 system starts 1462 days later, which moves 45000 from 2023-03-15
    // to 2027-03-16. Times round to the shown precision and carry: 10:34:59.6 is 10:35:00 under
    // h:mm:ss but stays 10:34:59.6 with one decimal. A section chosen by a condition on negative
    // values drops the minus: -200 prints "low 200", while -50 falls to the last section and keeps
    // its sign.
    const Case cases[] = {
        // Digits, grouping, scaling, sections
        {1234.5, "#,##0.00", "1,234.50"},
        {-1234.5, "#,##0.00;(#,##0.00)", "(1,234.50)"},
        {-1234.5, "#,##0.00", "-1,234.50"},
        {0, "0.00;-0.00;\"zero\"", "zero"},
        {-3, "0.00;-0.00;\"zero\"", "-3.00"},
        {0, "0.00;-0.00", "0.00"},
        {-5, "0;;", ""},
        {1234567, "#,##0,", "1,235"},
        {1234567890, "0.0,,\" M\"", "1234.6 M"},
        {1234567, "#,##0", "1,234,567"},
        {5, "0,000", "0,005"},
        {5, "000-00-0000", "000-00-0005"},
        {123456789, "000-00-0000", "123-45-6789"},
        {0, "#", ""},
        {0, "#.##", "."},
        {0.5, "#.##", ".5"},
        {12.5, ".00", "12.50"},
        {1.5, "0.0#", "1.5"},
        {1.25, "0.0#", "1.25"},
        {1.5, "0.??", "1.5 "},
        {7, "??0", "  7"},
        // Rounding half away from zero at the shown precision, at 15 significant digits
        {2.999, "0.00", "3.00"},
        {2.675, "0.00", "2.68"},
        {-2.675, "0.00", "-2.68"},
        {0.5, "0", "1"},
        {1.005, "0.00", "1.01"},
        {999.995, "#,##0.00", "1,000.00"},
        {0.1 + 0.2, "0.000000000000000", "0.300000000000000"},
        // Percent and exponents
        {0.125, "0.0%", "12.5%"},
        {0.5, "0%", "50%"},
        {12345.678, "0.00E+00", "1.23E+04"},
        {0.000123, "0.00E+00", "1.23E-04"},
        {0.000123, "0.00E-00", "1.23E-04"},
        {12345.678, "0.00E-00", "1.23E04"},
        {9.999, "0.00E+00", "1.00E+01"},
        {0, "0.00E+00", "0.00E+00"},
        {12345, "##0.0E+0", "12.3E+3"},
        {123, "##0.0E+0", "123.0E+0"},
        {0.0012345, "##0.0E+0", "1.2E-3"},
        // Fractions
        {1.5, "# ?/?", "1 1/2"},
        {0.333, "# ?/?", " 1/3"},
        {2, "# ?/?", "2    "},
        {0, "# ?/?", "0    "},
        {3.14159, "# ?\?/??", "3 14/99"}, {0.3, "# ?\?/??", "  3/10"},
        {0.75, "?/?", "3/4"},
        {2.5, "?/?", "5/2"},
        {1.3, "# ?/8", "1 2/8"},
        {0.3, "0/100", "30/100"},
        {1.99, "# ?/4", "2    "},
        // Literals, escapes, padding, colours, conditions, currencies
        {5, "\"x\"0\"y\"", "x5y"},
        {5, "\\$0", "$5"},
        {-5, "\"$\"0", "-$5"},
        {5, "0_)", "5 "},
        {5, "**0", "5"},
        {5, "[Red]0", "5"},
        {-5, "[Blue]0;[Color10]-0", "-5"},
        {150, "[>100]\"big\";[<=100]\"small\"", "big"},
        {50, "[>100]\"big\";[<=100]\"small\"", "small"},
        {-200, "[<=-100]\"low\" 0;[>=100]\"high\" 0;0", "low 200"},
        {-50, "[<=-100]\"low\" 0;[>=100]\"high\" 0;0", "-50"},
        {150, "[<=-100]\"low\" 0;[>=100]\"high\" 0;0", "high 150"},
        {-50, "[>=100]0;0", "-50"},
        {1234.5, "[$€-407]#,##0.00", "€1,234.50"},
        {1234.5, "#,##0.00 [$€-1]", "1,234.50 €"},
        {5, "[$USD] 0", "USD 5"},
        {5, "[$-40C]0.0", "5.0"},
        {5, "[$-41D]0.0", "5.0"},
        {5, "[$-1010409]0", "5"},
        {5, "General\" kg\"", "5 kg"},
        {-5, "General", "-5"},
        {5.25, "@", "5.25"},
        {5, "0;-0;0;@", "5"},
        // Accounting formats with fill and spaces
        {1234, "_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)", " 1,234 "},
        {-1234, "_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)", " (1,234)"},
        {0, "_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)", " - "},
        // Dates and times
        {45000, "d-mmm-yy", "15-Mar-23"},
        {45000, "yyyy-mm-dd", "2023-03-15"},
        {45000, "dddd, mmmm d, yyyy", "Wednesday, March 15, 2023"},
        {45000, "ddd d mmmmm", "Wed 15 M"},
        {45000, "yy", "23"},
        {36526, "yy", "00"},
        {60, "yyyy-mm-dd", "1900-02-29"},
        {59, "yyyy-mm-dd", "1900-02-28"},
        {61, "yyyy-mm-dd", "1900-03-01"},
        {1, "yyyy-mm-dd dddd", "1900-01-01 Sunday"},
        {0, "yyyy-mm-dd", "1900-01-00"},
        {0, "yyyy-mm-dd", "1904-01-01", true},
        {45000, "yyyy-mm-dd", "2027-03-16", true},
        {1.5, "[h]:mm", "36:00"},
        {1.5, "[mm]:ss", "2160:00"},
        {0.5, "[s]", "43200"},
        {0.5, "h:mm AM/PM", "12:00 PM"},
        {0, "h:mm AM/PM", "12:00 AM"},
        {0.75, "h:mm am/pm", "6:00 pm"},
        {0.25, "hh:mm A/P", "06:00 A"},
        {10.0 / 24 + 35.0 / 1440, "hh:mm:ss", "10:35:00"},
        {10.0 / 24 + 35.0 / 1440 - 1e-9, "hh:mm", "10:35"},
        {(10 * 3600 + 34 * 60 + 59.6) / 86400, "h:mm:ss", "10:35:00"},
        {(10 * 3600 + 34 * 60 + 59.6) / 86400, "h:mm:ss.0", "10:34:59.6"},
        {(3 * 60 + 7.125) / 86400, "mm:ss.00", "03:07.13"},
        {(3 * 60 + 7.125) / 86400, "mm:ss.000", "03:07.125"},
        {0.9999999, "yyyy-mm-dd hh:mm:ss", "1900-01-01 00:00:00"},
        {45000.5, "m/d/yy h:mm", "3/15/23 12:00"},
        {45000, "mmm-yy", "Mar-23"},
        {45000, "[$-409]mmmm d", "March 15"},
        {45000, "[$-F800]dddd, mmmm dd, yyyy", "Wednesday, March 15, 2023"},
        {-45000, "yyyy-mm-dd", "2023-03-15"},
        {1e7, "yyyy-mm-dd", "10000000"},
        // General
        {4006381333931, "General", "4006381333931"},
        {4006381333931, "0", "4006381333931"},
        {0.1 + 0.2, "General", "0.3"},
        {123456789012345678.0, "General", "1.23456789012346E+17"},
        {1e15, "General", "1E+15"},
        {999999999999999, "General", "999999999999999"},
        {1e-9, "General", "0.000000001"},
        {1.5e-10, "General", "1.5E-10"},
        {-2.5, "General", "-2.5"},
        {0, "", "0"},
    };
    for (const Case& c : cases) {
        // to_string keeps six decimals, so 1e-9 is traced as 0.000000; the expected text in the
        // failure message tells such rows apart.
        SCOPED_TRACE(std::string(c.format) + " of " + std::to_string(c.value));
        EXPECT_EQ(formatted(c.value, c.format, c.date1904).toStdString(), c.expected);
    }
}

TEST(NumberFormat, BuiltinIdsHaveTheirCodesAndUnknownIdsAreGeneral)
{
    // Ids 23, 163 and -1 print 12.5 as General would. Id 45 shows minutes within the hour, so half
    // a day gives 00:00, while id 46 counts elapsed hours and turns 1.5 days into 36:00:00. Id 48
    // steps its exponent by threes: 12345 becomes 12.3E+3.
    const struct
    {
        int id;
        double value;
        const char* expected;
    } cases[] = {
        {0, 1234.5, "1234.5"},      {1, 1234.5, "1235"},     {2, 1234.5, "1234.50"},
        {3, 1234.5, "1,235"},       {4, 1234.5, "1,234.50"}, {9, 0.5, "50%"},
        {10, 0.5, "50.00%"},        {11, 1234.5, "1.23E+03"}, {12, 1.25, "1 1/4"},
        {13, 1.25, "1  1/4 "},      {14, 45000, "03-15-23"}, {15, 45000, "15-Mar-23"},
        {16, 45000, "15-Mar"},      {17, 45000, "Mar-23"},   {18, 0.5, "12:00 PM"},
        {19, 0.5, "12:00:00 PM"},   {20, 0.5, "12:00"},      {21, 0.5, "12:00:00"},
        {22, 45000.5, "3/15/23 12:00"}, {37, -1234, "(1,234)"}, {38, 1234, "1,234 "},
        {39, -1234, "(1,234.00)"},  {45, 0.5, "00:00"},      {46, 1.5, "36:00:00"},
        {47, 0.5, "0000.0"},        {48, 12345, "12.3E+3"},  {49, 12, "12"},
        {23, 12.5, "12.5"},         {163, 12.5, "12.5"},     {-1, 12.5, "12.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(NumberFormat(NumberFormat::builtinCode(c.id)).format(c.value).toStdString(), c.expected);
    }
}

TEST(NumberFormat, RefusesTokensItCannotWrite)
{
    // Among these are unclosed quotes and brackets, a fifth section, two conditions on one
    // section, and locale codes that are empty, not hexadecimal or nine digits long. Seven digits,
    // as in [$-1010409]0, are accepted in the first table.
    const char* codes[] = {
        "\"open",          "[Red",          "0;0;0;0;0",      "[DBNum1]0",     "[$-XYZ]0",
        "[$-]0",           "[$-123456789]0", "[>1][<2]0",     "ggg",           "e",
        "B2yyyy",          "[~buddhist]yyyy",
    };
    for (const char* code : codes) {
        SCOPED_TRACE(code);
        EXPECT_THROW(NumberFormat(QString::fromUtf8(code)), toolbox::error::exception);
    }
}

TEST(NumberFormat, SystemCodesGoToTheSpecialFormatterInDateSectionsOnly)
{
    QString seenCode;
    DateTime seen;
    // Records what it was given in the locals above and answers with a fixed word, so an expected
    // text of "special" shows that the callback's answer replaced the whole pattern.
    const app::data::xlsx::SpecialDateFormatter special = [&](const DateTime& value, const QString& code) {
        seen = value;
        seenCode = code;
        return QStringLiteral("special");
    };
    // An empty systemCode marks rows where the callback must stay out: a number section with F800,
    // and a date section with an ordinary locale. The x-sysdate and x-systime spellings arrive as
    // F800 and F400, and lower case arrives as upper case.
    const struct
    {
        const char* code;
        double value;
        const char* expected;
        const char* systemCode;
    } cases[] = {
        {"[$-F800]dddd, mmmm dd, yyyy", 45000.25, "special", "F800"},
        {"[$-f800]dddd", 45000.25, "special", "F800"},
        {"[$-F400]h:mm:ss AM/PM", 45000.25, "special", "F400"},
        {"[$-f400]h:mm:ss", 45000.25, "special", "F400"},
        {"[$-x-sysdate]dddd", 45000.25, "special", "F800"},
        {"[$-x-systime]h:mm", 45000.25, "special", "F400"},
        {"[$-F800]0.00", 45000.25, "45000.25", ""},
        {"[$-409]yyyy", 45000.25, "2023", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Without this, the code of the previous row would remain and the rows that expect no call
        // would fail.
        seenCode.clear();
        EXPECT_EQ(NumberFormat(QString::fromUtf8(c.code)).format(c.value, false, special).toStdString(), c.expected);
        EXPECT_EQ(seenCode.toStdString(), c.systemCode);
        if (*c.systemCode) {
            // 45000.25 is a quarter of a day into 2023-03-15, hence six o'clock.
            EXPECT_EQ(seen, (DateTime{2023, 3, 15, 6, 0, 0, 0}));
        }
    }
    // Zero keeps the start fields, which make no date; without a formatter the pattern is written.
    NumberFormat("[$-F400]h:mm:ss").format(0, false, special);
    EXPECT_EQ(seen, DateTime{});
    EXPECT_EQ(NumberFormat("[$-F800]yyyy-mm-dd").format(45000).toStdString(), "2023-03-15");
}

TEST(NumberFormat, DateTimeFromSerialRoundsToTheMillisecond)
{
    EXPECT_EQ(NumberFormat::dateTimeFromSerial(45000.5 + 0.0004 / 86400, false),
              (DateTime{2023, 3, 15, 12, 0, 0, 0}));
    // 123.6 ms becomes 124 ms; the last field counts microseconds, hence 124000.
    EXPECT_EQ(NumberFormat::dateTimeFromSerial(45000.5 + 0.1236 / 86400, false),
              (DateTime{2023, 3, 15, 12, 0, 0, 124000}));
    EXPECT_EQ(NumberFormat::dateTimeFromSerial(0, true), (DateTime{1904, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(NumberFormat::dateTimeFromSerial(60, false), (DateTime{1900, 2, 29, 0, 0, 0, 0}));
}

TEST(NumberFormat, NonFiniteAndHugeValuesNeverBreakTheWriter)
{
    const double values[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::nan(""), 1e308, -1e308, 5e-324};
    const char* codes[] = {"0.00", "#,##0", "0.00E+00", "# ?/?", "yyyy-mm-dd", "[h]:mm", "0%", "General"};
    for (double v : values)
        for (const char* code : codes) {
            SCOPED_TRACE(std::string(code) + " " + std::to_string(v));
            // Here it only matters that no pairing throws, even where the value is unfit for the
            // format, such as infinity for a date. Exact texts are fixed for two cases below.
            EXPECT_NO_THROW(formatted(v, code));
        }
    EXPECT_EQ(formatted(std::nan(""), "0.00").toStdString(), "#NUM!");
    // Too large for a date, so the pattern gives way to General, as 1e7 does in the first table.
    EXPECT_EQ(formatted(1e308, "yyyy").toStdString(), "1E+308");
}
