/*
 * Checks the text that ContentStreamWriter appends to its buffer for PDF content streams: plain
 * decimal numbers, matrices, points and escaped names. Calls can be chained, and data() returns
 * what has been written so far. Numbers must come out the same under a foreign process locale, and
 * values that are not finite are refused before they touch the buffer.
 */
#include "pdf/backend/ContentStreamWriter.h"

#include "toolbox/error/Error.h"

#include <gtest/gtest.h>

#include <locale>
#include <cmath>
#include <limits>

using pdf::backend::ContentStreamWriter;

// At most five decimals are kept and trailing zeros go, so 123.456789 becomes 123.45679. A value
// that rounds to zero loses its sign as well: -0.000001 gives "0", while -0.00001 is just large
// enough to stay.
TEST(ContentStreamWriter, FormatsNumbersInPdfForm)
{
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},          {-0.0, "0"},          {1, "1"},
        {0.5, "0.5"},      {-12, "-12"},         {123.456789, "123.45679"},
        {1e-17, "0"},      {-0.000001, "0"},     {6.123233995736766e-17, "0"},
        {14400.25, "14400.25"}, {-0.00001, "-0.00001"}, {1e9, "1000000000"},
        {-2.5, "-2.5"}, {0.1, "0.1"}, {1e13 + 0.5, "10000000000000.5"}, {-7.000004, "-7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ContentStreamWriter::formatNumber(c.value), c.text);
    }
}

namespace {

// Under this punctuation a locale-aware stream would print 12345.5 as 12.345,5.
struct CommaPunct : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
    char do_thousands_sep() const override { return '.'; }
};

} // namespace

TEST(ContentStreamWriter, IgnoresTheProcessLocale)
{
    // The new locale owns the facet and deletes it, so there is no matching delete here.
    const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    const std::string text = ContentStreamWriter::formatNumber(12345.5);
    // Restored before the comparison, so that later code runs under the old locale even if the
    // check fails.
    std::locale::global(saved);
    EXPECT_EQ(text, "12345.5");
}

TEST(ContentStreamWriter, RefusesNumbersThatAreNotFinite)
{
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()}) {
        ContentStreamWriter out;
        out.raw("q ");
        EXPECT_THROW(out.number(bad), toolbox::error::exception);
        // The first coordinate is valid, yet it must not be left behind when the second is
        // refused.
        EXPECT_THROW(out.point(1, bad), toolbox::error::exception);
        EXPECT_THROW(out.matrix({1, 0, 0, 1, bad, 0}), toolbox::error::exception);
        // Nothing of a refused value reaches the text.
        EXPECT_EQ(out.data(), "q ");
    }
}

TEST(ContentStreamWriter, WritesMatricesPointsAndNames)
{
    ContentStreamWriter out;
    out.matrix({0.5, 0, 0, 0.5, 10, 10}).raw(" cm ").point(1.25, -3).raw(" ").name("FXX1");
    // Space, '#' and both parentheses turn into '#' and two hex digits.
    out.raw(" ").name("A B#(x)");
    EXPECT_EQ(out.data(), "0.5 0 0 0.5 10 10 cm 1.25 -3 /FXX1 /A#20B#23#28x#29");
    EXPECT_EQ(ContentStreamWriter::encodeName("Gold\xC3\xA9"), "Gold#C3#A9");
}
