/*
 * Exercises a generator whose six digits are a shortened form of a ten-digit UPC-A body, with the
 * number system, 0 or 1, kept apart from the text. toUPCA expands the six digits according to the
 * last one, and crc computes the check digit over the number system plus that expansion. Changing
 * the number system therefore changes the drawn check digit although the text stays the same. Fix
 * can change both values, because a full eight-digit number may hand its first digit over to the
 * number system.
 */
#include "barcodes/generators/UPCEGenerator.h"

#include "barcodes/IAddon.h"
#include "barcodes/ILightMarginIndicator.h"
#include "barcodes/ValidationResult.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace BarcodesLib;

TEST(UPCEGenerator, StartsWithASampleThatFailsItsCheckDigit)
{
    UPCEGenerator g;
    EXPECT_EQ(g.mainText(), "0123456");
    EXPECT_EQ(g.numberSystem(), 0);
    EXPECT_EQ(g.numberSystems(), "0,1");
    // "0" + "0123400005" has the check digit 7, not 6.
    EXPECT_EQ(g.Validate(), ValidationResult::InvalidCheckDigit);
    EXPECT_EQ(g.fixedMainText(), "0123457");
    EXPECT_EQ(g.lineWidth(), 0.33);
    EXPECT_EQ(g.lineHeight(), 22.85);
    EXPECT_DOUBLE_EQ(g.borderLineHeight(), 24.5);
    EXPECT_EQ(g.humanReadableTextSize(), 8);
    g.setAutoHumanReadableTextSize(false);
    EXPECT_EQ(g.humanReadableTextSize(), 8);
    EXPECT_STREQ(UPCEGenerator::uniqueId(), "upc-e");
    EXPECT_STREQ(UPCEGenerator::uniqueName(), "UPC-E");

    std::shared_ptr<IGenerator> base = std::make_shared<UPCEGenerator>();
    EXPECT_NE(dynamic_cast<INumberSystem*>(base.get()), nullptr);
    EXPECT_NE(dynamic_cast<IMainText*>(base.get()), nullptr);
    EXPECT_EQ(dynamic_cast<IAddon*>(base.get()), nullptr);
    EXPECT_EQ(dynamic_cast<ILightMarginIndicator*>(base.get()), nullptr);
}

TEST(UPCEGenerator, ExpandsByTheLastDigit)
{
    UPCEGenerator g;
    // A last digit of 0, 1 or 2 becomes the third digit, followed by four zeros and the remaining
    // three: 123451 gives 12, 1, 0000, 345. With 3 or 4, that many leading digits come before five
    // zeros. From 5 to 9, all five leading digits come before four zeros and the last digit
    // itself.
    const struct { const char* six; const char* upca; } cases[] = {
        {"123450", "1200000345"}, {"123451", "1210000345"}, {"123452", "1220000345"},
        {"123453", "1230000045"}, {"123454", "1234000005"}, {"123455", "1234500005"},
        {"123456", "1234500006"}, {"123457", "1234500007"}, {"123458", "1234500008"},
        {"123459", "1234500009"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.six);
        EXPECT_EQ(g.toUPCA(c.six), c.upca);
    }
    EXPECT_EQ(g.crc(0, "012345"), '7');
    // The digits are 0, 12345, 00006: odd places 0+2+4+0+0+6 = 12, times 3, give 36, and even
    // places 1+3+5+0+0 = 9 make 45, so 5 completes the ten. Number system 1 adds 3 more, giving 48
    // and the check digit 2.
    EXPECT_EQ(g.crc(0, "123456"), '5');
    EXPECT_EQ(g.crc(1, "123456"), '2');
}

TEST(UPCEGenerator, ZeroSuppressionRules)
{
    // The refused six-digit numbers have a second spelling: 120453 and 120450 both expand to
    // 1200000045, and 123405 matches 123454. So a last digit of 3 needs a third digit above 2, a 4
    // needs a fourth digit other than 0, and 5 to 9 need a fifth digit other than 0. Wrong lengths
    // and non-digits fail too.
    const struct { const char* six; bool ok; } cases[] = {
        {"120450", true}, {"100001", true}, {"000002", true},
        {"123453", true}, {"120453", false}, {"121453", false}, {"122453", false},
        {"123404", true}, {"123004", false},
        {"123450", true}, {"123405", false}, {"123406", false}, {"123409", false}, {"123419", true},
        {"12345", false}, {"1234567", false}, {"12345x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.six);
        EXPECT_EQ(UPCEGenerator::checkAgainstUPCERequirements(c.six), c.ok);
    }
}

TEST(UPCEGenerator, ValidatesAndRepairsWithTheNumberSystem)
{
    // Six digits are complete without a check digit, and Fix does not add one; a seventh is
    // compared with crc. For 01234565 under system 1 the drawing simply takes 012345 and computes
    // 4, whereas Fix recognises a whole number with a correct check digit, keeps 1234565 and sets
    // system 0. With a wrong check digit or a leading 2, Fix cuts to six digits and leaves the
    // system alone.
    const struct {
        const char* name;
        std::string text;
        int system;
        int result;
        std::string drawn;  // fixedMainText()
        std::string fixed;  // after Fix()
        int fixedSystem;
    } cases[] = {
        {"sample", "0123456", 0, ValidationResult::InvalidCheckDigit, "0123457", "0123457", 0},
        {"six digits", "123456", 0, ValidationResult::Valid, "1234565", "123456", 0},
        {"six digits, system 1", "123456", 1, ValidationResult::Valid, "1234562", "123456", 1},
        {"seven digits", "1234565", 0, ValidationResult::Valid, "1234565", "1234565", 0},
        {"seven digits, system 1", "1234565", 1, ValidationResult::InvalidCheckDigit, "1234562", "1234562", 1},
        {"full length, system 0", "01234565", 1, ValidationResult::TooMuchData, "0123454", "1234565", 0},
        {"full length, system 1", "11234562", 0, ValidationResult::TooMuchData, "1123456", "1234562", 1},
        {"full length, wrong check", "01234569", 0, ValidationResult::TooMuchData, "0123457", "0123457", 0},
        {"full length, number system 2", "21234565", 0, ValidationResult::TooMuchData, "2123455", "2123455", 0},
        {"five digits", "12345", 0, ValidationResult::NotEnoughData, "1234505", "123450", 0},
        {"letter", "12a456", 0, ValidationResult::IncorrectSymbols, "1245608", "124560", 0},
        {"rules broken", "120453", 0, ValidationResult::InvalidEncoding, "1204534", "120453", 0},
        {"rules before check digit", "1234061", 0, ValidationResult::InvalidEncoding, "1234060", "1234060", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UPCEGenerator g;
        g.setNumberSystem(c.system);
        g.setMainText(c.text);
        EXPECT_EQ(g.Validate(), c.result);
        EXPECT_EQ(g.fixedMainText(), c.drawn);
        g.Fix();
        EXPECT_EQ(g.mainText(), c.fixed);
        EXPECT_EQ(g.numberSystem(), c.fixedSystem);
        const int repaired = g.Validate();
        // Fix repairs length, symbols and check digit but does not alter digits that break the
        // zero suppression rules: 1234061 becomes 1234060 and still reports InvalidEncoding.
        EXPECT_TRUE(repaired == ValidationResult::Valid || repaired == ValidationResult::InvalidEncoding) << repaired;
        g.Fix();  // a second Fix keeps the text and the number system
        EXPECT_EQ(g.mainText(), c.fixed);
        EXPECT_EQ(g.numberSystem(), c.fixedSystem);
    }
}

TEST(UPCEGenerator, NumberSystemSetterAndEncoding)
{
    UPCEGenerator g;
    const struct { int set, stored; } cases[] = {{5, 1}, {-1, 0}, {0, 0}, {1, 1}};
    for (const auto& c : cases) {
        g.setNumberSystem(c.set);
        EXPECT_EQ(g.numberSystem(), c.stored) << c.set;
        EXPECT_EQ(g.numberSystemString(), c.stored ? "1" : "0");
    }
    // The loop leaves the number system at 1, for which the check digit would be 2, yet make still
    // succeeds because it encodes the repaired text. The 51 modules are six digits of 7 plus
    // guards of 3 and 6.
    g.setMainText("1234565");
    const BarcodeData data = g.make();
    EXPECT_EQ(data.error, 0);
    EXPECT_EQ(data.rows, 1);
    EXPECT_EQ(data.width, 51);
    // One number for each suppression rule, with last digits 3, 4 and 6. Unlike a wrong check
    // digit, these have no repair, so make returns no rows.
    for (const char* refused : {"120453", "123004", "123406"}) {
        SCOPED_TRACE(refused);
        g.setMainText(refused);
        EXPECT_TRUE(g.make().lines.empty());
    }
}
