/*
 * Exercises two length types: universal_t, which holds one number in one unit, and multi_t, which
 * can hold a number for several units at once. The tests cover parsing, printing, comparing,
 * converting and setting. Most are tables whose rows run through one loop, with SCOPED_TRACE
 * naming the row that failed. The comparison tests build their operands with fromString, so a
 * parsing failure shows up there too. NaN marks a unit that is not held, both in the expected
 * tables and in what number() returns.
 */
#include "toolbox/paper/MultiUnit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

using toolbox::paper::multi_t;
using toolbox::paper::universal_t;
using namespace toolbox::physical::units;

namespace {

// Passing this to setNumber also removes a number, as SettingNumbers shows.
const long double unsetNumber = std::numeric_limits<long double>::quiet_NaN();

// The what() of the exception fromString throws, or "" when it parses.
template <typename Length>
std::string parseError(const char* text)
{
    // Only std::runtime_error is turned into text. An std::invalid_argument, which the setters
    // throw, is not derived from it and would escape, failing the test instead of passing for a
    // parse error.
    try {
        Length::fromString(QString::fromUtf8(text));
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return {};
}

// Slot u of the expected array belongs to the unit whose enum value is u: points 0, millimeters 1,
// centimeters 2, inches 3. Renumbering the enum would shift the meaning of each table row.
template <typename Length>
void expectNumbers(const Length& value, const std::array<long double, 4>& numbers)
{
    for (int u = 0; u < 4; ++u) {
        SCOPED_TRACE(testing::Message() << "unit " << u);
        const long double held = value.number(static_cast<length>(u));
        // NaN is unequal even to itself, so EXPECT_EQ could not confirm that a unit is not held.
        // Numbers that are held are compared exactly, without a tolerance.
        if (std::isnan(numbers[u]))
            EXPECT_TRUE(std::isnan(held)) << static_cast<double>(held);
        else
            EXPECT_EQ(held, numbers[u]);
    }
}

// In a table row, N in a slot demands that this unit is not held, so a row also checks that
// parsing filled in no converted numbers.
const long double N = unsetNumber;

} // namespace

// For each row the parsed value must agree with the table in its unit, its emptiness, its four
// slots and its printed text. The printed text is normalised and may differ from the input:
// "5_inches" comes back as "5_in" and " 12\t" as "12_pt".
TEST(UniversalLength, ParseAndPrint)
{
    struct Case {
        const char* text;
        length unit;
        std::array<long double, 4> numbers;
        const char* written;
    };
    // A number without a unit is taken as points. An unreadable number followed by a unit counts
    // as zero ("abc_mm" gives 0 mm), empty pieces between underscores are passed over, and text
    // after the unit is ignored. Printing keeps six significant digits, so 1234567 becomes
    // "1.23457e+06_pt" and 123456.7 becomes "123457_mm". Decimal fractions are expected at double
    // precision, as a long double 51.9918 would differ from the parsed number in its last bits.
    const Case cases[] = {
        {"51.9918_mm", millimeters, {N, static_cast<double>(51.9918), N, N}, "51.9918_mm"},
        {"408.903_mm", millimeters, {N, static_cast<double>(408.903), N, N}, "408.903_mm"},
        {"0_pt", points, {0, N, N, N}, "0_pt"},
        {"null", none, {N, N, N, N}, "null"},
        {"", none, {N, N, N, N}, "null"},
        {";", none, {N, N, N, N}, "null"},
        {";;", none, {N, N, N, N}, "null"},
        {"12", points, {12, N, N, N}, "12_pt"},
        {" 12\t", points, {12, N, N, N}, "12_pt"},
        {"-3.5", points, {-3.5, N, N, N}, "-3.5_pt"},
        {"1234567", points, {1234567, N, N, N}, "1.23457e+06_pt"},
        {"5_inches", inches, {N, N, N, 5}, "5_in"},
        {"23.7976_millimeters", millimeters, {N, static_cast<double>(23.7976), N, N}, "23.7976_mm"},
        {"2_centimeters", centimeters, {N, N, 2, N}, "2_cm"},
        {"7_points", points, {7, N, N, N}, "7_pt"},
        {"abc_mm", millimeters, {N, 0, N, N}, "0_mm"},
        {"3_", points, {3, N, N, N}, "3_pt"},
        {"2.5__cm_ignored", centimeters, {N, N, 2.5, N}, "2.5_cm"},
        {"1.5_cm;", centimeters, {N, N, 1.5, N}, "1.5_cm"},
        {";1.5_cm;;", centimeters, {N, N, 1.5, N}, "1.5_cm"},
        {"0.000001234567_in", inches, {N, N, N, static_cast<double>(0.000001234567)}, "1.23457e-06_in"},
        {"1e6_mm", millimeters, {N, 1e6, N, N}, "1e+06_mm"},
        {"123456.7_mm", millimeters, {N, static_cast<double>(123456.7), N, N}, "123457_mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const universal_t value = universal_t::fromString(QString::fromUtf8(c.text));
        EXPECT_EQ(value.unit(), c.unit);
        // Being empty and having the unit none must go together; a value with only one of the two
        // would be inconsistent.
        EXPECT_EQ(value.isEmpty(), c.unit == none);
        expectNumbers(value, c.numbers);
        EXPECT_EQ(value.toString(), QString::fromLatin1(c.written));
    }
}

// Unlike universal_t, a multi_t keeps the number of each part, and its unit() is the unit of the
// last part. Printing follows the enum order instead, so "1_cm;10_mm" has the unit millimeters and
// is written "10_mm;1_cm;".
TEST(MultiLength, ParseAndPrint)
{
    struct Case {
        const char* text;
        length unit;
        std::array<long double, 4> numbers;
        const char* written;
    };
    // Points, millimetres and centimetres are written with a closing semicolon, inches without
    // one, hence "12_pt;" but "1_in". A later part replaces an earlier one in the same unit:
    // "1_mm;2_millimeters" leaves 2. In "abc;1_cm" the unreadable part becomes 0 points, although
    // "abc" on its own is refused.
    const Case cases[] = {
        {"12", points, {12, N, N, N}, "12_pt;"},
        {"51.9918_mm", millimeters, {N, static_cast<double>(51.9918), N, N}, "51.9918_mm;"},
        {"1_in", inches, {N, N, N, 1}, "1_in"},
        {"null", none, {N, N, N, N}, "null"},
        {"", none, {N, N, N, N}, "null"},
        {";", none, {N, N, N, N}, "null"},
        {"1_cm;10_mm", millimeters, {N, 10, 1, N}, "10_mm;1_cm;"},
        {"12_pt;4.23333_mm", millimeters, {12, static_cast<double>(4.23333), N, N}, "12_pt;4.23333_mm;"},
        {"1_in;72_points", points, {72, N, N, 1}, "72_pt;1_in"},
        {"1_mm;2_millimeters", millimeters, {N, 2, N, N}, "2_mm;"},
        {"3_mm;;", millimeters, {N, 3, N, N}, "3_mm;"},
        {"1_in;2.54_cm;25.4_mm;72_pt", points,
         {72, static_cast<double>(25.4), static_cast<double>(2.54), 1}, "72_pt;25.4_mm;2.54_cm;1_in"},
        {"5;6_mm", millimeters, {5, 6, N, N}, "5_pt;6_mm;"},
        {"abc;1_cm", centimeters, {0, N, 1, N}, "0_pt;1_cm;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const multi_t value = multi_t::fromString(QString::fromUtf8(c.text));
        EXPECT_EQ(value.unit(), c.unit);
        EXPECT_EQ(value.isEmpty(), c.unit == none);
        expectNumbers(value, c.numbers);
        EXPECT_EQ(value.toString(), QString::fromLatin1(c.written));
    }
}

// The messages are compared in full because callers see them as they are. The first two kinds end
// with the whole input, even if only one part of it is bad; the third names just the unit.
TEST(Length, ParseErrorsHaveExactTexts)
{
    const std::string notParsed = "multi_unit<> can not be parsed from string ";
    const std::string exclusive = "multi_unit<> with 'exclusive' mode can not have more than one value, got ";
    const std::string badUnit = "Incorrect size units specified (";
    struct Case {
        const char* text;
        std::string universalError;  // "" when it parses
        std::string multiError;
    };
    // The order of the checks shows in these rows. For "1_cm;5_Inch" universal_t complains about
    // the second value before looking at its unit, while multi_t accepts several values and so
    // gets as far as the bad unit. Unit names are case-sensitive and not trimmed, so "5_mm "
    // reports "mm " with its space. 1e999 is beyond the range of double and is refused like a
    // written infinity.
    const Case cases[] = {
        {"12;", notParsed + "12;", notParsed + "12;"},
        {"abc", notParsed + "abc", notParsed + "abc"},
        {" ", notParsed + " ", notParsed + " "},
        {"NULL", notParsed + "NULL", notParsed + "NULL"},
        {"1,5", notParsed + "1,5", notParsed + "1,5"},
        {"5_Inch", badUnit + "Inch)", badUnit + "Inch)"},
        {"5_MM", badUnit + "MM)", badUnit + "MM)"},
        {"5_mm ", badUnit + "mm )", badUnit + "mm )"},
        {"1_cm;10_mm", exclusive + "1_cm;10_mm", ""},
        {"1_cm;5_Inch", exclusive + "1_cm;5_Inch", badUnit + "Inch)"},
        {"12;13", exclusive + "12;13", ""},
        // Non-finite numbers would be written back as texts that do not parse.
        {"inf", notParsed + "inf", notParsed + "inf"},
        {"-inf", notParsed + "-inf", notParsed + "-inf"},
        {"nan", notParsed + "nan", notParsed + "nan"},
        {"inf_mm", notParsed + "inf_mm", notParsed + "inf_mm"},
        {"nan_pt", notParsed + "nan_pt", notParsed + "nan_pt"},
        {"-inf_in", notParsed + "-inf_in", notParsed + "-inf_in"},
        {"1e999_mm", notParsed + "1e999_mm", notParsed + "1e999_mm"},
        {"1e999", notParsed + "1e999", notParsed + "1e999"},
        {"1_mm;nan_cm", exclusive + "1_mm;nan_cm", notParsed + "1_mm;nan_cm"},
        // A part with no number at all.
        {"_", notParsed + "_", notParsed + "_"},
        {"__", notParsed + "__", notParsed + "__"},
        {"1_mm;_", exclusive + "1_mm;_", notParsed + "1_mm;_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseError<universal_t>(c.text), c.universalError);
        EXPECT_EQ(parseError<multi_t>(c.text), c.multiError);
    }
}

// The round trip is checked on texts, not on numbers, since printing rounds to six digits: 1/3 is
// written as 0.333333, which reads back as a slightly different number but prints the same again.
TEST(Length, WrittenTextAlwaysReadsBack)
{
    // The set mixes zero, negative zero, a fraction without a finite decimal form, more digits
    // than are printed, and magnitudes that need an exponent. All of them, and their doubles
    // below, stay within the range of double; a number outside it would be refused by the
    // constructor.
    const long double numbers[] = {0, 1.0L / 3, -2.5, 1e-300L, 1e300L, 123456789, -0.0L, 51.99184, 1e-5L};
    for (int u = 0; u < lengthUnitCount; ++u) {
        for (long double n : numbers) {
            SCOPED_TRACE(testing::Message() << static_cast<double>(n) << " unit " << u);
            const universal_t single(n, static_cast<length>(u));
            const QString text = single.toString();
            const universal_t readBack = universal_t::fromString(text);
            EXPECT_EQ(readBack.toString(), text);
            EXPECT_EQ(readBack.unit(), u);

            multi_t several(n, static_cast<length>(u));
            // The second number goes to the next unit, and the remainder wraps inches (3) round to
            // points (0), so each unit is paired once with its successor. This covers texts both
            // with and without the inch part at the end.
            several.setNumber(n * 2, static_cast<length>((u + 1) % lengthUnitCount));
            const QString multiText = several.toString();
            EXPECT_EQ(multi_t::fromString(multiText).toString(), multiText);
        }
    }
}

// Operands in different units are converted before they are compared, for equality as well as for
// order. That is the main difference from multi_t, whose equality does not convert.
TEST(UniversalLength, Comparison)
{
    struct Case {
        const char* a;
        const char* b;
        bool less;
        bool equal;
    };
    // A null equals another null, but against a length it is neither less nor equal in either
    // direction. A false result from < therefore does not mean greater or equal. The point rows
    // pin the factor: 2.8346456 pt is less than 1 mm because a millimetre counts as 2.834646 pt,
    // whereas 72 / 25.4 would give about 2.8346457.
    const Case cases[] = {
        {"10_mm", "1_in", true, false},  // the inch is compared as 25.4 mm
        {"1_in", "10_mm", false, false},
        {"10_mm", "1_cm", false, true},
        {"1_cm", "10_mm", false, true},
        {"4_mm", "5_mm", true, false},
        {"5_mm", "5_mm", false, true},
        {"6_mm", "5_mm", false, false},
        {"72_pt", "1_in", false, true},
        {"2.834646_pt", "1_mm", false, true},  // 2.834646 pt per mm, not 72 / 25.4
        {"28.34646_pt", "1_cm", false, true},
        {"2.8346456_pt", "1_mm", true, false},
        {"null", "null", false, true},
        {"null", "1_mm", false, false},
        {"1_mm", "null", false, false},
        {"-1_in", "0_pt", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        const universal_t a = universal_t::fromString(QString::fromLatin1(c.a));
        const universal_t b = universal_t::fromString(QString::fromLatin1(c.b));
        EXPECT_EQ(a < b, c.less);
        EXPECT_EQ(a == b, c.equal);
        EXPECT_EQ(a != b, !c.equal);
        // The named functions must give the same answers as the operators, including for null
        // operands.
        EXPECT_EQ(toolbox::paper::universalLessThan(a, b), c.less);
        EXPECT_EQ(toolbox::paper::universalEquals(a, b), c.equal);
    }
}

// Equality compares the held numbers unit by unit. Order uses the units both sides hold and
// converts only if they share none.
TEST(MultiLength, Comparison)
{
    struct Case {
        const char* a;
        const char* b;
        bool less;
        bool equal;
    };
    // Which unit was parsed last plays no part in equality: "1_cm;10_mm" equals "10_mm;1_cm"
    // although their unit() differs. With shared units, less needs every one to be less, so 1 pt
    // against 2 pt is not enough when 1 mm meets 0.5 mm. In the rows without a shared unit, 1 cm
    // gives 10 mm, so 20 mm is not less; starting from 100 pt, about 35.3 mm, it would be.
    const Case cases[] = {
        {"10_mm", "1_cm", false, false},  // equal lengths, but no conversion for equality
        {"9_mm", "1_cm", true, false},
        {"10_mm;1_cm", "10_mm;1_cm", false, true},
        {"1_cm;10_mm", "10_mm;1_cm", false, true},
        {"10_mm;1_cm", "10_mm", false, false},
        {"1_pt;1_mm", "2_pt;5_mm", true, false},
        {"1_pt;1_mm", "2_pt;0.5_mm", false, false},  // every common unit must agree
        {"1_in;1_mm", "2_in;0.5_mm", false, false},
        {"3_cm;1_in", "2_in", true, false},  // inches decide when they are common
        {"null", "null", false, true},
        {"null", "1_mm", false, false},
        {"1_mm", "null", false, false},
        // No unit in common: b gives its millimetres from centimetres before points.
        {"20_mm", "100_pt;1_cm", false, false},
        {"5_mm", "100_pt;1_cm", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        const multi_t a = multi_t::fromString(QString::fromLatin1(c.a));
        const multi_t b = multi_t::fromString(QString::fromLatin1(c.b));
        EXPECT_EQ(a < b, c.less);
        EXPECT_EQ(a == b, c.equal);
        EXPECT_EQ(toolbox::paper::multiLessThan(a, b), c.less);
        EXPECT_EQ(toolbox::paper::multiEquals(a, b), c.equal);
    }
}

TEST(Length, ComparisonLeavesBothValuesUnchanged)
{
    // The inch has to be converted to be compared with millimetres, yet the converted number must
    // not end up in the operand, where holds() and toString() would show it.
    universal_t mm = universal_t::fromString("10_mm");
    universal_t inch = universal_t::fromString("1_in");
    EXPECT_TRUE(mm < inch);
    EXPECT_FALSE(mm == inch);
    EXPECT_FALSE(inch.holds(millimeters));
    EXPECT_EQ(inch.toString(), "1_in");
    EXPECT_EQ(mm.toString(), "10_mm");

    // A cached conversion would change what a multi_t writes.
    multi_t a = multi_t::fromString("9_mm");
    multi_t b = multi_t::fromString("1_cm");
    // Both orders are tried, so each value is once the left and once the right operand.
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_EQ(a.toString(), "9_mm;");
    EXPECT_EQ(b.toString(), "1_cm;");
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(b.holds(millimeters));
}

// valueIn returns a held number as it is and otherwise converts with the factor from
// getConversion, while toPoints goes through the exact inch.
TEST(Length, ValueInOtherUnits)
{
    const universal_t tenMm(10, millimeters);
    EXPECT_EQ(tenMm.valueIn(millimeters), 10);
    EXPECT_EQ(tenMm.valueIn(inches), 10 * getConversion(millimeters, inches));
    EXPECT_EQ(tenMm.valueIn(points), 10 * getConversion(millimeters, points));
    EXPECT_EQ(tenMm.toPoints(), 10 * (72.0L / 25.4L));  // exact inch, not the table's factor
    // The two results are close but distinct: 10 mm is about 28.3464567 pt by way of the inch and
    // 28.34646 pt by the table's factor. Replacing one method by the other would shift stored or
    // drawn lengths slightly.
    EXPECT_NE(tenMm.toPoints(), tenMm.valueIn(points));

    // Inconsistent on purpose, to see which unit each conversion starts from.
    const multi_t mixed = multi_t::fromString("100_pt;1_cm");
    // A held unit is returned without any conversion. For the others the source matters: 1 cm
    // gives 10 mm where 100 pt would give about 35.3, and 100 pt gives about 1.39 inches where 1
    // cm would give about 0.39.
    EXPECT_EQ(mixed.valueIn(points), 100);
    EXPECT_EQ(mixed.valueIn(millimeters), 10);                                     // from cm
    EXPECT_EQ(mixed.valueIn(inches), 100 * getConversion(points, inches));         // from pt
    EXPECT_EQ(mixed.toPoints(), 100);

    const multi_t cm = multi_t::fromString("1_cm");
    // No points are held, so the centimetres are converted with 2.54 cm to the inch, again not
    // with the table's 28.34646.
    EXPECT_EQ(cm.toPoints(), 72.0L / 2.54L);

    const universal_t empty;
    // An empty value answers with NaN and does not throw, so callers have to test for it. A target
    // that is no unit, as below, is an error even though the value holds a number.
    EXPECT_TRUE(std::isnan(empty.valueIn(points)));
    EXPECT_TRUE(std::isnan(empty.toPoints()));
    EXPECT_THROW(tenMm.valueIn(none), std::invalid_argument);
}

// Follows one universal_t and one multi_t through a series of changes; each step starts from the
// state the previous one left, so the order of the statements matters.
TEST(Length, SettingNumbers)
{
    universal_t single;
    EXPECT_TRUE(single.isEmpty());
    EXPECT_EQ(single.unit(), none);
    EXPECT_EQ(single.toString(), "null");

    single.setNumber(0.1L, millimeters);
    // Setting a number in another unit replaces the old one, because a universal_t holds a single
    // unit. The multi_t below keeps both and takes the unit set last as its own.
    single.setNumber(2, centimeters);
    EXPECT_EQ(single.toString(), "2_cm");
    EXPECT_FALSE(single.holds(millimeters));

    multi_t several(0.1L, millimeters);
    several.setNumber(2, centimeters);
    EXPECT_EQ(several.unit(), centimeters);
    EXPECT_EQ(several.toString(), "0.1_mm;2_cm;");
    // NaN means "not held": removing the own unit falls back to a held one.
    several.setNumber(unsetNumber, centimeters);
    EXPECT_EQ(several.unit(), millimeters);
    EXPECT_EQ(several.toString(), "0.1_mm;");
    // Removing the last held number leaves no unit to fall back to, so the value becomes empty and
    // its unit none.
    several.setNumber(unsetNumber, millimeters);
    EXPECT_TRUE(several.isEmpty());
    EXPECT_EQ(several.unit(), none);

    EXPECT_THROW(universal_t(std::numeric_limits<long double>::infinity(), points), std::invalid_argument);
    // Finite as long double but not as double: its text would be "inf_mm".
    EXPECT_THROW(universal_t(1e400L, millimeters), std::invalid_argument);
    // The range limit applies to the magnitude, so large negative numbers are refused as well.
    EXPECT_THROW(multi_t(-1e400L, inches), std::invalid_argument);
    EXPECT_THROW(several.setNumber(1e400L, points), std::invalid_argument);
    // A refused setNumber must leave the value as it was: this one stays empty, and the
    // universal_t keeps its 2 cm after the invalid unit.
    EXPECT_TRUE(several.isEmpty());
    EXPECT_THROW(multi_t(1, none), std::invalid_argument);
    // The units are numbered 0 to 3, which makes 4 the first value past the end.
    EXPECT_THROW(single.setNumber(1, static_cast<length>(4)), std::invalid_argument);
    EXPECT_EQ(single.toString(), "2_cm");

    single.clear();
    EXPECT_TRUE(single.isEmpty());
    EXPECT_EQ(single.unit(), none);
}
