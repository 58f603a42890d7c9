/*
 * Checks the EAN-13 generator: its main number, its optional add-on, and the repair of both. The
 * stored texts stay as typed until Fix is called, while eanMainText and eanAddonText return the
 * digits that go into the symbol. A main text may hold 12 digits, with the check digit left to the
 * generator, or 13 with the check digit included. Repair keeps that difference, so the stored text
 * after Fix can be one digit shorter than the drawn one.
 */
#include "barcodes/generators/EAN13Generator.h"

#include "barcodes/ICheckDigit.h"
#include "barcodes/IFullASCIICharSet.h"
#include "barcodes/IGenerator2D.h"
#include "barcodes/ISimpleText.h"
#include "barcodes/ValidationResult.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace BarcodesLib;

TEST(EAN13Generator, StartsWithItsSampleAndDefaults)
{
    EAN13Generator g;
    EXPECT_EQ(g.mainText(), "1234567890128");
    EXPECT_EQ(g.addonText(), "12345");
    EXPECT_EQ(g.Validate(), ValidationResult::Valid);
    EXPECT_EQ(g.lineWidth(), 0.33);
    EXPECT_EQ(g.lineHeight(), 22.85);
    // The border lines are longer than the others: 24.5 is 22.85 plus 1.65, or five line widths of
    // 0.33. EXPECT_DOUBLE_EQ allows for the rounding of a computed value.
    EXPECT_DOUBLE_EQ(g.borderLineHeight(), 24.5);
    EXPECT_EQ(g.humanReadableTextSize(), 8);
    EXPECT_TRUE(g.showHumanReadableText());
    EXPECT_FALSE(g.lightMarginIndicator());
    EXPECT_EQ(g.distanceToAddon(), 7);
    EXPECT_FALSE(g.addonJustify());
    EXPECT_TRUE(g.addonAutoTextSize());
    EXPECT_EQ(g.addonTextSize(), 7);
    EXPECT_EQ(g.addonFontFamily(), "Barcode_OCRB");
    EXPECT_STREQ(EAN13Generator::uniqueId(), "ean-13");
    EXPECT_STREQ(EAN13Generator::uniqueName(), "EAN-13");
}

// The add-on interfaces are present, while simple text, a check digit option and full ASCII are
// absent. The check digit is part of the symbology, so it is handled in the main text and not
// offered as a choice.
TEST(EAN13Generator, OffersItsOptionsOnly)
{
    std::shared_ptr<IGenerator> g = std::make_shared<EAN13Generator>();
    EXPECT_NE(dynamic_cast<IMainText*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<IAddonText*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<IAddon*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<IDistanceToAddon*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<IFix*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<IGenerator1D*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<IBarHeight*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<IHumanReadableText*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<ILightMarginIndicator*>(g.get()), nullptr);
    EXPECT_EQ(dynamic_cast<ISimpleText*>(g.get()), nullptr);
    EXPECT_EQ(dynamic_cast<ICheckDigit*>(g.get()), nullptr);
    EXPECT_EQ(dynamic_cast<IFullASCIICharSet*>(g.get()), nullptr);
    EXPECT_EQ(dynamic_cast<IGenerator2D*>(g.get()), nullptr);
}

TEST(EAN13Generator, ValidatesAndRepairsMainAndAddon)
{
    const struct {
        const char* name;
        std::string main;
        std::string addon;
        // The first problem found decides the result: wrong symbols come before length, length
        // before the check digit, and the main text before the add-on. So "123456-7890128", 14
        // characters long, reports IncorrectSymbols, and main "123" hides the bad letter in add-on
        // "12a45".
        int result;
        // Always 13 digits: other characters are dropped, short input is filled with zeros on the
        // right, long input is cut, and the check digit is computed anew. "12345678901" becomes
        // "123456789010"; its weighted sum is 26 + 3 * 20 = 86, so the check digit is 4.
        std::string drawn;       // eanMainText()
        // An add-on has no, two or five digits in the valid rows. Three or four digits are filled
        // with zeros to five, six are cut to five, and "12a45" loses its letter first and then
        // becomes "12450".
        std::string drawnAddon;  // eanAddonText()
        // Input of 12 digits or fewer ends up with 12 and no check digit, while 13 or more ends up
        // with 13 and a corrected one.
        std::string fixed;       // main text after Fix()
    } cases[] = {
        {"defaults", "1234567890128", "12345", ValidationResult::Valid, "1234567890128", "12345", "1234567890128"},
        {"12 digits", "123456789012", "", ValidationResult::Valid, "1234567890128", "", "123456789012"},
        {"wrong check digit", "1234567890123", "", ValidationResult::InvalidCheckDigit, "1234567890128", "",
         "1234567890128"},
        {"11 digits", "12345678901", "", ValidationResult::NotEnoughData, "1234567890104", "", "123456789010"},
        {"14 digits", "12345678901234", "", ValidationResult::TooMuchData, "1234567890128", "", "1234567890128"},
        {"empty", "", "", ValidationResult::NotEnoughData, "0000000000000", "", "000000000000"},
        {"dash before length", "123456-7890128", "", ValidationResult::IncorrectSymbols, "1234567890128", "",
         "1234567890128"},
        {"high bytes", "\xC3\xA9" "123456789012", "", ValidationResult::IncorrectSymbols, "1234567890128", "",
         "123456789012"},
        {"add-on 12", "1234567890128", "12", ValidationResult::Valid, "1234567890128", "12", "1234567890128"},
        {"add-on 123", "1234567890128", "123", ValidationResult::NotEnoughData, "1234567890128", "12300",
         "1234567890128"},
        {"add-on 1234", "1234567890128", "1234", ValidationResult::NotEnoughData, "1234567890128", "12340",
         "1234567890128"},
        {"add-on 123456", "1234567890128", "123456", ValidationResult::TooMuchData, "1234567890128", "12345",
         "1234567890128"},
        {"add-on 12a45", "1234567890128", "12a45", ValidationResult::IncorrectSymbols, "1234567890128", "12450",
         "1234567890128"},
        {"main checked before add-on", "123", "12a45", ValidationResult::NotEnoughData, "1230000000000", "12450",
         "123000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EAN13Generator g;
        g.setMainText(c.main);
        g.setAddonText(c.addon);
        EXPECT_EQ(g.Validate(), c.result);
        EXPECT_EQ(g.eanMainText(), c.drawn);
        EXPECT_EQ(g.fixedMainText(), c.drawn);
        EXPECT_EQ(g.eanAddonText(), c.drawnAddon);
        // Reading the repaired texts above must not have changed the stored one, or the Fix below
        // would start from data that is already repaired.
        EXPECT_EQ(g.mainText(), c.main);
        g.Fix();
        EXPECT_EQ(g.mainText(), c.fixed);
        EXPECT_EQ(g.addonText(), c.drawnAddon);
        // Fix may change what is stored but not what is drawn: the digits in the symbol are the
        // same before and after.
        EXPECT_EQ(g.eanMainText(), c.drawn);
        if (c.result != ValidationResult::Valid) {
            EXPECT_EQ(g.Validate(), ValidationResult::Valid);
        }
        g.Fix();  // repairing twice changes nothing
        EXPECT_EQ(g.mainText(), c.fixed);
    }
}

// The flag only matters for input of 12 digits or fewer. With 13 digits the last one is corrected
// even when the flag is false, so "4006381333930" ends in 1. Input without digits becomes twelve
// zeros.
TEST(EAN13Generator, FixedMainAddsTheCheckDigitOnlyWhenAsked)
{
    EAN13Generator g;
    EXPECT_EQ(g.fixedMain("400638133393", true), "4006381333931");
    EXPECT_EQ(g.fixedMain("400638133393", false), "400638133393");
    EXPECT_EQ(g.fixedMain("4006381333930", false), "4006381333931");
    EXPECT_EQ(g.fixedMain("x", false), "000000000000");
}

// An EAN-13 symbol has 3 + 42 + 5 + 42 + 3 = 95 modules: guards, six digits of seven modules,
// centre, six digits, guard. The default add-on "12345" is still set, so a width of 95 also shows
// that makeMain leaves it out. Empty text encodes as zeros without an error.
TEST(EAN13Generator, EncodesTwelveDigitsIntoNinetyFiveModules)
{
    EAN13Generator g;
    for (const char* text : {"1234567890128", "123456789012", "", "999999999999"}) {
        SCOPED_TRACE(text);
        g.setMainText(text);
        const BarcodeData data = g.makeMain();
        EXPECT_EQ(data.error, 0);
        EXPECT_EQ(data.rows, 1);
        EXPECT_EQ(data.width, 95);
    }
}

// The setter neither clamps nor rejects: zero, negative and very large distances are read back as
// they were set.
TEST(EAN13Generator, DistanceToAddonIsStoredUnchanged)
{
    EAN13Generator g;
    for (int d : {0, 3, -4, 1000}) {
        g.setDistanceToAddon(d);
        EXPECT_EQ(g.distanceToAddon(), d);
    }
}
