/*
 * Checks that loosely typed digits end up as a twelve-digit UPC-A number starting with 3, and that
 * the dash format changes only how that number is written. Text goes in through setMainText;
 * Validate judges it as typed, while fixedMainText, formattedMainText and make work from its
 * repaired form. Fix then stores that form as the new text, after which Validate must accept it.
 * Each generator is built inside its test, so no state passes between tests.
 */
#include "barcodes/generators/UPCANDCGenerator.h"

#include "barcodes/IAddon.h"
#include "barcodes/ILightMarginIndicator.h"
#include "barcodes/ValidationResult.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace BarcodesLib;

TEST(UPCANDCGenerator, StartsWithItsSampleAndDefaults)
{
    UPCANDCGenerator g;
    EXPECT_EQ(g.mainText(), "300000000001");
    EXPECT_EQ(g.hrtFormat(), 1);
    EXPECT_EQ(g.Validate(), ValidationResult::Valid);
    EXPECT_EQ(g.fixedMainText(), "30000-0000-001");
    EXPECT_EQ(g.hrtFormats(), "No dashes,4-4-2,5-3-2,5-4-1");
    EXPECT_EQ(g.lineWidth(), 0.33);
    EXPECT_EQ(g.lineHeight(), 22.85);
    // 24.5 equals 22.85 plus five widths of 0.33; such a sum may be off in its last bit, so this
    // comparison allows for rounding.
    EXPECT_DOUBLE_EQ(g.borderLineHeight(), 24.5);
    EXPECT_TRUE(g.showHumanReadableText());
    EXPECT_EQ(g.humanReadableTextSize(), 8);
    g.setAutoHumanReadableTextSize(false);
    EXPECT_EQ(g.humanReadableTextSize(), 4);  // the set size was never raised from the mix-in's 4 pt
    EXPECT_STREQ(UPCANDCGenerator::uniqueId(), "ndc");
    EXPECT_STREQ(UPCANDCGenerator::uniqueName(), "National Drug Code");

    // Held through the base interface so that dynamic_cast asks the object at run time; a cast to
    // an interface it lacks yields null, which is how the two absences are checked.
    std::shared_ptr<IGenerator> base = std::make_shared<UPCANDCGenerator>();
    EXPECT_NE(dynamic_cast<IHumanReadableTextFormat*>(base.get()), nullptr);
    EXPECT_NE(dynamic_cast<IMainText*>(base.get()), nullptr);
    EXPECT_NE(dynamic_cast<IFix*>(base.get()), nullptr);
    EXPECT_EQ(dynamic_cast<IAddon*>(base.get()), nullptr);
    EXPECT_EQ(dynamic_cast<ILightMarginIndicator*>(base.get()), nullptr);
}

TEST(UPCANDCGenerator, FormatsTheTwelveDigitsWithTheSegmentDashes)
{
    // The leading 3 counts with the first segment and the check digit with the last, so format 1
    // (4-4-2) prints groups of 5, 4 and 3 digits.
    const char* const formatted[] = {"312345678906", "31234-5678-906", "312345-678-906", "312345-6789-06"};
    for (int format = 0; format < 4; ++format) {
        SCOPED_TRACE(format);
        UPCANDCGenerator g;
        g.setHrtFormat(format);
        // The typed dashes are dropped, leaving eleven digits. The odd places 3+2+4+6+8+0 = 23,
        // times 3, give 69; the even places 1+3+5+7+9 = 25 bring it to 94, so the check digit is
        // 6.
        g.setMainText("3-1234-5678-90");
        EXPECT_EQ(g.Validate(), ValidationResult::Valid);
        EXPECT_EQ(g.fixedMainText(), formatted[format]);
        EXPECT_EQ(g.formattedMainText(false), "312345678906");
        g.Fix();
        EXPECT_EQ(g.mainText(), formatted[format]);  // Fix keeps the format's dashes
        EXPECT_EQ(g.Validate(), ValidationResult::Valid);
        g.Fix();
        EXPECT_EQ(g.mainText(), formatted[format]);
    }
}

TEST(UPCANDCGenerator, ValidatesCharactersBeforeLengthsBeforeTheNumberSystem)
{
    // 31234/5678 is also too short, yet its slash decides; 1234567890 also lacks the leading 3,
    // yet its length decides. The repair drops non-digits, puts a 3 in front unless one leads
    // already, pads with zeros or cuts to eleven digits, then computes the twelfth: 12345678901
    // becomes 31234567890 and finally 312345678906.
    const struct {
        std::string text;
        int result;
        std::string plain;  // formattedMainText(false)
        std::string fixed;  // format 1
    } cases[] = {
        {"300000000001", ValidationResult::Valid, "300000000001", "30000-0000-001"},
        {"30000000000", ValidationResult::Valid, "300000000001", "30000-0000-001"},
        {"12345678901", ValidationResult::InvalidDataFormat, "312345678906", "31234-5678-906"},
        {"1234567890", ValidationResult::NotEnoughData, "312345678906", "31234-5678-906"},
        {"31234/5678", ValidationResult::IncorrectSymbols, "312345678005", "31234-5678-005"},
        {"3123456789012", ValidationResult::TooMuchData, "312345678906", "31234-5678-906"},
        {"312345678905", ValidationResult::InvalidCheckDigit, "312345678906", "31234-5678-906"},
        {"", ValidationResult::NotEnoughData, "300000000001", "30000-0000-001"},
        {"3---1234567890", ValidationResult::Valid, "312345678906", "31234-5678-906"},
        {"3 1234 5678 90", ValidationResult::IncorrectSymbols, "312345678906", "31234-5678-906"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        UPCANDCGenerator g;
        g.setMainText(c.text);
        EXPECT_EQ(g.Validate(), c.result);
        EXPECT_EQ(g.formattedMainText(false), c.plain);
        g.Fix();
        EXPECT_EQ(g.mainText(), c.fixed);
        EXPECT_EQ(g.Validate(), ValidationResult::Valid);
    }
}

TEST(UPCANDCGenerator, FormatSetterClampsAndEncodesNumberSystemThree)
{
    UPCANDCGenerator g;
    const struct { int set, stored; } clamps[] = {{7, 3}, {-2, 0}, {2, 2}, {4, 3}, {0, 0}};
    for (const auto& c : clamps) {
        g.setHrtFormat(c.set);
        EXPECT_EQ(g.hrtFormat(), c.stored) << c.set;
    }
    // Ten digits fail Validate, but make encodes the repaired number. The 95 modules are two
    // guards of 3, a centre of 5 and twelve digits of 7.
    g.setMainText("1234567890");
    const BarcodeData data = g.make();
    EXPECT_EQ(data.error, 0);
    EXPECT_EQ(data.rows, 1);
    EXPECT_EQ(data.width, 95);
}
