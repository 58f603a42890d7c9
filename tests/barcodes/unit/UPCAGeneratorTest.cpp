/*
 * Checks how the UPC-A generator treats digits it cannot use as they stand. Validate() judges the
 * raw main and add-on texts, fixedMainText() and fixedAddonText() return repaired copies, and
 * Fix() writes repaired texts back. Encoding starts from the repaired digits, so even empty or
 * over-long input yields a full symbol.
 */
#include "barcodes/generators/UPCAGenerator.h"

#include "barcodes/IDistanceToAddon.h"
#include "barcodes/IHumanReadableTextFormat.h"
#include "barcodes/ValidationResult.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace BarcodesLib;

TEST(UPCAGenerator, StartsWithItsSampleAndDefaults)
{
    UPCAGenerator g;
    EXPECT_EQ(g.mainText(), "123456789012");
    EXPECT_EQ(g.addonText(), "12345");
    EXPECT_EQ(g.Validate(), ValidationResult::Valid);
    EXPECT_EQ(g.lineWidth(), 0.33);
    EXPECT_EQ(g.lineHeight(), 22.85);
    // Matches the line height plus five line widths: 22.85 + 5 × 0.33 = 24.5. The comparison
    // allows for rounding in that sum.
    EXPECT_DOUBLE_EQ(g.borderLineHeight(), 24.5);
    EXPECT_TRUE(g.autoBarHeight());
    EXPECT_EQ(g.humanReadableTextSize(), 8);
    g.setAutoHumanReadableTextSize(false);
    EXPECT_EQ(g.humanReadableTextSize(), 8);  // the set size is 8 pt too
    EXPECT_TRUE(g.showHumanReadableText());
    EXPECT_FALSE(g.addonJustify());
    EXPECT_TRUE(g.addonAutoTextSize());
    EXPECT_EQ(g.addonTextSize(), 7);
    EXPECT_FALSE(g.lightMarginIndicator());
    EXPECT_STREQ(UPCAGenerator::uniqueId(), "upc-a");
    EXPECT_STREQ(UPCAGenerator::uniqueName(), "UPC-A");

    // Callers that hold only an IGenerator find optional features by casting at run time, so a
    // null result is how a generator says that it lacks one.
    std::shared_ptr<IGenerator> base = std::make_shared<UPCAGenerator>();
    EXPECT_NE(dynamic_cast<IAddonText*>(base.get()), nullptr);
    EXPECT_NE(dynamic_cast<IAddon*>(base.get()), nullptr);
    EXPECT_NE(dynamic_cast<ILightMarginIndicator*>(base.get()), nullptr);
    EXPECT_EQ(dynamic_cast<IDistanceToAddon*>(base.get()), nullptr);
    EXPECT_EQ(dynamic_cast<IHumanReadableTextFormat*>(base.get()), nullptr);
}

TEST(UPCAGenerator, ValidatesAndRepairsMainAndAddon)
{
    // Foreign characters are removed, then short input is filled with zeros on the right and long
    // input is cut. Main text of 11 digits is valid and Fix() adds no check digit to it; only the
    // drawn text has one. With 12 digits a wrong check digit is replaced. For 12345678901 the sum
    // is 3 × 26 + 20 = 98, so the check digit is 2. Add-ons have 0, 2 or 5 digits: 1a becomes 10
    // and 123 becomes 12300.
    const struct {
        const char* name;
        std::string main;
        std::string addon;
        int result;
        std::string drawn;  // fixedMainText()
        std::string fixed;  // main text after Fix()
        std::string fixedAddon;
    } cases[] = {
        {"defaults", "123456789012", "12345", ValidationResult::Valid, "123456789012", "123456789012", "12345"},
        {"11 digits", "12345678901", "", ValidationResult::Valid, "123456789012", "12345678901", ""},
        {"wrong check digit", "123456789013", "", ValidationResult::InvalidCheckDigit, "123456789012",
         "123456789012", ""},
        {"5 digits", "12345", "", ValidationResult::NotEnoughData, "123450000007", "12345000000", ""},
        {"empty", "", "", ValidationResult::NotEnoughData, "000000000000", "00000000000", ""},
        {"13 digits", "1234567890123", "", ValidationResult::TooMuchData, "123456789012", "123456789012", ""},
        {"dashes", "12-3456-78901", "", ValidationResult::IncorrectSymbols, "123456789012", "12345678901", ""},
        {"high bytes", "12345678901\xFF", "", ValidationResult::IncorrectSymbols, "123456789012", "12345678901", ""},
        {"add-on 12", "03600029145", "12", ValidationResult::Valid, "036000291452", "03600029145", "12"},
        {"add-on 123", "123456789012", "123", ValidationResult::NotEnoughData, "123456789012", "123456789012",
         "12300"},
        {"add-on 123456", "123456789012", "123456", ValidationResult::TooMuchData, "123456789012",
         "123456789012", "12345"},
        {"add-on 1a", "123456789012", "1a", ValidationResult::IncorrectSymbols, "123456789012", "123456789012",
         "10"},
        {"main before add-on", "1", "1a", ValidationResult::NotEnoughData, "100000000007", "10000000000", "10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UPCAGenerator g;
        g.setMainText(c.main);
        g.setAddonText(c.addon);
        EXPECT_EQ(g.Validate(), c.result);
        EXPECT_EQ(g.fixedMainText(), c.drawn);
        EXPECT_EQ(g.fixedAddonText(), c.fixedAddon);
        g.Fix();
        EXPECT_EQ(g.mainText(), c.fixed);
        EXPECT_EQ(g.addonText(), c.fixedAddon);
        EXPECT_EQ(g.fixedMainText(), c.drawn);
        EXPECT_EQ(g.Validate(), ValidationResult::Valid);
        // A second call must change nothing, since the text is already repaired.
        g.Fix();
        EXPECT_EQ(g.mainText(), c.fixed);
    }
}

TEST(UPCAGenerator, EncodesElevenDigitsIntoNinetyFiveModules)
{
    UPCAGenerator g;
    // The flag decides only whether 11 digits gain a check digit. A twelfth digit that is wrong is
    // corrected even when the flag is false.
    EXPECT_EQ(g.fixedMain("03600029145", true), "036000291452");
    EXPECT_EQ(g.fixedMain("03600029145", false), "03600029145");
    EXPECT_EQ(g.fixedMain("036000291459", false), "036000291452");
    for (const char* text : {"123456789012", "12345678901", "", "99999999999999"}) {
        SCOPED_TRACE(text);
        g.setMainText(text);
        const BarcodeData data = g.makeMain();
        EXPECT_EQ(data.error, 0);
        EXPECT_EQ(data.rows, 1);
        // Two guards of 3 modules, a centre of 5 and twelve digits of 7 make 95. The default
        // add-on is still set here but is not part of this symbol.
        EXPECT_EQ(data.width, 95);
    }
}
