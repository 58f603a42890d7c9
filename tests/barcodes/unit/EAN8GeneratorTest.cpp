/*
 * Checks the EAN-8 generator, which takes seven digits, or eight with the check digit included.
 * Validate reports on the text as typed, fixedMainText returns the eight digits to draw, and Fix
 * stores a repaired text that may still have only seven. The check digit routine is tested on its
 * own as well, against the shared GS1 one.
 */
#include "barcodes/generators/EAN8Generator.h"

#include "barcodes/CheckDigits.h"
#include "barcodes/IAddon.h"
#include "barcodes/IAddonText.h"
#include "barcodes/ValidationResult.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace BarcodesLib;

TEST(EAN8Generator, StartsWithItsSampleAndDefaults)
{
    EAN8Generator g;
    EXPECT_EQ(g.mainText(), "12345670");
    EXPECT_EQ(g.Validate(), ValidationResult::Valid);
    EXPECT_EQ(g.lineWidth(), 0.33);
    EXPECT_EQ(g.lineHeight(), 18.23);
    // 19.88 is 18.23 plus 1.65, five line widths of 0.33.
    EXPECT_DOUBLE_EQ(g.borderLineHeight(), 19.88);
    EXPECT_EQ(g.humanReadableTextSize(), 8);
    EXPECT_TRUE(g.showHumanReadableText());
    EXPECT_TRUE(g.autoHumanReadableTextSize());
    EXPECT_EQ(g.humanReadableTextFontFamily(), "Barcode_OCRB");
    EXPECT_FALSE(g.lightMarginIndicator());
    EXPECT_EQ(g.widthAdjustment(), 0);
    EXPECT_STREQ(EAN8Generator::uniqueId(), "ean-8");
    EXPECT_STREQ(EAN8Generator::uniqueName(), "EAN-8");

    // Held through the base pointer so that the casts look up what the object really implements.
    // Unlike the main text and repair interfaces, those for an add-on must be missing.
    std::shared_ptr<IGenerator> base = std::make_shared<EAN8Generator>();
    EXPECT_NE(dynamic_cast<IMainText*>(base.get()), nullptr);
    EXPECT_NE(dynamic_cast<IFix*>(base.get()), nullptr);
    EXPECT_NE(dynamic_cast<ILightMarginIndicator*>(base.get()), nullptr);
    EXPECT_EQ(dynamic_cast<IAddon*>(base.get()), nullptr);
    EXPECT_EQ(dynamic_cast<IAddonText*>(base.get()), nullptr);
}

TEST(EAN8Generator, ValidatesAndRepairsTheMainText)
{
    const struct {
        const char* name;
        std::string text;
        int result;
        // The text is reduced to digits, filled with zeros or cut, then given a computed check
        // digit. "12-3" becomes "1230000"; 3 * (1 + 3) + 2 = 14 needs 6 to reach 20, hence
        // "12300006".
        std::string drawn;  // fixedMainText()
        // Seven digits or fewer are stored as seven without a check digit, so "123456" becomes
        // "1234560" although "12345601" is drawn. Longer input keeps eight.
        std::string fixed;  // after Fix()
    } cases[] = {
        {"defaults", "12345670", ValidationResult::Valid, "12345670", "12345670"},
        {"7 digits", "1234567", ValidationResult::Valid, "12345670", "1234567"},
        {"wrong 8th digit", "12345678", ValidationResult::InvalidCheckDigit, "12345670", "12345670"},
        {"6 digits", "123456", ValidationResult::NotEnoughData, "12345601", "1234560"},
        {"9 digits", "123456789", ValidationResult::TooMuchData, "12345670", "12345670"},
        {"dash before length", "1234-567", ValidationResult::IncorrectSymbols, "12345670", "1234567"},
        {"dash in a short text", "12-3", ValidationResult::IncorrectSymbols, "12300006", "1230000"},
        {"high bytes", "\xC3\xA9" "1234567", ValidationResult::IncorrectSymbols, "12345670", "1234567"},
        {"empty", "", ValidationResult::NotEnoughData, "00000000", "0000000"},
        {"GS1 sample", "55123457", ValidationResult::Valid, "55123457", "55123457"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EAN8Generator g;
        g.setMainText(c.text);
        EXPECT_EQ(g.Validate(), c.result);
        EXPECT_EQ(g.fixedMainText(), c.drawn);
        g.Fix();
        EXPECT_EQ(g.mainText(), c.fixed);
        EXPECT_EQ(g.fixedMainText(), c.drawn);
        // Whatever the input was, the repaired text must validate, and the second Fix below must
        // leave it alone.
        EXPECT_EQ(g.Validate(), ValidationResult::Valid);
        g.Fix();
        EXPECT_EQ(g.mainText(), c.fixed);
    }
}

// The digits are weighted 3, 1, 3 and so on from the left. "5512345" gives 3 * (5 + 1 + 3 + 5) +
// (5 + 2 + 4) = 53, and 7 brings it to 60. Empty text sums to zero and gives '0'.
TEST(EAN8Generator, CheckDigitWeighsFromTheLeft)
{
    EAN8Generator g;
    EXPECT_EQ(g.crc(""), '0');
    EXPECT_EQ(g.crc("1234567"), '0');
    EXPECT_EQ(g.crc("5512345"), '7');
    // For seven digits it is the GS1 check digit.
    for (const char* digits : {"0000000", "9999999", "9638507", "4719512", "7351353"}) {
        SCOPED_TRACE(digits);
        // GS1 weights start with 3 at the right end. With an odd number of digits both directions
        // give the same weights, so this match holds for seven digits but not for an even count.
        EXPECT_EQ(g.crc(digits), computeCrcGS1(digits));
    }
    EXPECT_EQ(g.fixedText("1234567", true), "12345670");
    EXPECT_EQ(g.fixedText("1234567", false), "1234567");
}

// The width is 3 + 28 + 5 + 28 + 3 = 67 modules. Texts that Validate rejects, such as a wrong
// check digit, "" or "x", still encode without an error, because make works on the repaired
// digits.
TEST(EAN8Generator, EncodesSevenDigitsIntoSixtySevenModules)
{
    EAN8Generator g;
    for (const char* text : {"12345670", "1234567", "12345678", "", "x"}) {
        SCOPED_TRACE(text);
        g.setMainText(text);
        const BarcodeData data = g.make();
        EXPECT_EQ(data.error, 0);
        EXPECT_EQ(data.rows, 1);
        EXPECT_EQ(data.width, 67);
    }
}
