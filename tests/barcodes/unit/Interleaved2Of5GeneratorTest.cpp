/*
 * Checks the Interleaved 2 of 5 generator, whose symbology encodes digits in pairs and so needs an
 * even count. The main table keeps three texts apart: the one stored, the one encoded and shown,
 * and the one Fix() writes back. The check digit setting changes the second but not the verdict or
 * the third. Integer formatting through intToString() is covered at the end.
 */
#include "barcodes/IHumanReadableTextFormat.h"
#include "barcodes/ValidationResult.h"
#include "barcodes/generators/Interleaved2Of5Generator.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace BarcodesLib;

TEST(Interleaved2Of5Generator, StartsWithItsSampleAndDefaults)
{
    Interleaved2Of5Generator g;
    EXPECT_EQ(g.mainText(), "123456");
    EXPECT_EQ(g.simpleText(), "123456");
    EXPECT_FALSE(g.addCheckDigit());
    // The list starts with 2.00, so index 5 selects 2.45 here.
    EXPECT_EQ(g.ratio(), 5);
    EXPECT_EQ(g.ratioValues(),
              "2.00,2.25,2.30,2.35,2.40,2.45,2.50,2.55,2.60,2.65,2.70,2.75,2.80,2.85,2.90,2.95,3.00");
    EXPECT_EQ(g.lineWidth(), 0.254);
    EXPECT_EQ(g.lineHeight(), 5.0);
    EXPECT_EQ(g.humanReadableTextSize(), 7);
    EXPECT_EQ(g.Validate(), ValidationResult::Valid);
    EXPECT_STREQ(Interleaved2Of5Generator::uniqueId(), "i25");
    EXPECT_STREQ(Interleaved2Of5Generator::uniqueName(), "Interleaved 2 of 5");
    EXPECT_EQ(dynamic_cast<IHumanReadableTextFormat*>(static_cast<IGenerator*>(&g)), nullptr);
}

TEST(Interleaved2Of5Generator, RatioIndexClampsToItsList)
{
    // Seventeen ratios give the valid indexes 0 to 16; the extreme int values must clamp as well.
    const struct { int given, stored; } cases[] = {{-1, 0}, {0, 0}, {16, 16}, {17, 16}, {INT_MAX, 16}, {INT_MIN, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        Interleaved2Of5Generator g;
        g.setRatio(c.given);
        EXPECT_EQ(g.ratio(), c.stored);
        EXPECT_GT(g.barcodeWidth(g.make()), 0);
    }
}

// Validate judges the stored text alone; the text line shows the digits encoded, the generated
// check digit included; Fix stores the even digits without it.
TEST(Interleaved2Of5Generator, ValidatesAndRepairsWithAndWithoutCheckDigit)
{
    const std::string d88(88, '7');
    // The check digit weighs 3, 1, 3 from the right: 123456 sums to 45, so 5 is appended, and a
    // leading zero makes the seven digits even: 01234565. With 12345 the check digit 7 already
    // makes six, so no zero is added. Long input is cut to 88 digits before the check digit. An
    // odd length is reported before an excessive one, hence NotEnoughData for 91 digits.
    const struct {
        std::string text;
        bool check;
        int result;
        std::string encoded;  // simpleText() and fixedMainText()
        std::string fixed;    // the main text after Fix()
    } cases[] = {
        {"123456", false, ValidationResult::Valid, "123456", "123456"},
        {"123456", true, ValidationResult::Valid, "01234565", "123456"},
        {"12345", false, ValidationResult::NotEnoughData, "012345", "012345"},
        {"12345", true, ValidationResult::NotEnoughData, "123457", "012345"},
        {"1", false, ValidationResult::NotEnoughData, "01", "01"},
        {"1", true, ValidationResult::NotEnoughData, "17", "01"},
        {"0123", false, ValidationResult::Valid, "0123", "0123"},
        {"0123", true, ValidationResult::Valid, "001236", "0123"},
        {"", false, ValidationResult::NotEnoughData, "00", "00"},
        {"", true, ValidationResult::NotEnoughData, "00", "00"},
        {"12a4", false, ValidationResult::IncorrectSymbols, "0124", "0124"},
        {"12a4", true, ValidationResult::IncorrectSymbols, "1243", "0124"},
        {d88, false, ValidationResult::Valid, d88, d88},
        {d88, true, ValidationResult::Valid, "0" + d88 + "8", d88},
        {std::string(90, '7'), false, ValidationResult::TooMuchData, d88, d88},
        {std::string(90, '7'), true, ValidationResult::TooMuchData, "0" + d88 + "8", d88},
        {std::string(91, '7'), false, ValidationResult::NotEnoughData, d88, d88},
    };
    for (const auto& c : cases) {
        // The size is printed because the cut text looks the same for 88, 90 and 91 sevens.
        SCOPED_TRACE(c.text.substr(0, 12) + " (" + std::to_string(c.text.size()) + ") check "
                     + std::to_string(c.check));
        Interleaved2Of5Generator g;
        g.setAddCheckDigit(c.check);
        g.setMainText(c.text);
        EXPECT_EQ(g.Validate(), c.result);
        EXPECT_EQ(g.simpleText(), c.encoded);
        EXPECT_EQ(g.fixedMainText(), c.encoded);
        EXPECT_EQ(g.make().error, 0);
        g.Fix();
        EXPECT_EQ(g.mainText(), c.fixed);
        EXPECT_EQ(g.Validate(), ValidationResult::Valid);
        // Still stable with the check digit on, because the stored text leaves it out; storing it
        // would add another one on each repair.
        g.Fix();
        EXPECT_EQ(g.mainText(), c.fixed);
    }
}

TEST(Interleaved2Of5Generator, WritesIntegersInTheCLocale)
{
    bool ok = false;
    EXPECT_EQ(intToString(0, &ok), "0");
    EXPECT_TRUE(ok);
    // A null flag pointer is accepted, and the digits carry no group separators.
    EXPECT_EQ(intToString(-1234567, nullptr), "-1234567");
    EXPECT_EQ(intToString(INT_MAX, &ok), "2147483647");
    EXPECT_TRUE(ok);
}
