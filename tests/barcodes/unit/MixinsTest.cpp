/*
 * Exercises the small option classes that generators are built from, without any encoding. The
 * recurring theme is a pair of values behind one getter: an automatic one and a custom one, with a
 * switch that selects which is returned and leaves both stored. Numeric setters differ in
 * strictness, so the limits, NaN and infinities are tested per class. The add-on text class
 * follows the pattern of validating the stored text and returning a repaired copy.
 */
#include "barcodes/Addon.h"
#include "barcodes/BarHeight.h"
#include "barcodes/BaseHumanReadableText.h"
#include "barcodes/EanAddonText.h"
#include "barcodes/Generator1D.h"
#include "barcodes/LightMarginIndicator.h"
#include "barcodes/MainText.h"
#include "barcodes/ValidationResult.h"

#include <gtest/gtest.h>

#include <limits>

using namespace BarcodesLib;

namespace {

// Overrides fixedMainText() with a constant that no test here reads; the tests use only the stored
// text of the base class.
struct TestMainText : MainText
{
    std::string fixedMainText() const override { return "fixed"; }
};

} // namespace

TEST(Generator1D, ClampsWidthAdjustment)
{
    // Values outside -1 to 1 move to the nearer limit; the limits themselves and fractions between
    // them are kept.
    const struct { double set; double stored; } cases[] = {
        {-3, -1}, {-1, -1}, {-0.25, -0.25}, {0.5, 0.5}, {1, 1}, {7, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        Generator1D g;
        EXPECT_EQ(g.widthAdjustment(), 0);
        g.setWidthAdjustment(c.set);
        EXPECT_EQ(g.widthAdjustment(), c.stored);
    }
}

TEST(Generator1D, NaNWidthAdjustmentKeepsTheCurrentValue)
{
    Generator1D g;
    // Set to something other than the initial 0 first, so that keeping the value can be told from
    // resetting it.
    g.setWidthAdjustment(0.5);
    g.setWidthAdjustment(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(g.widthAdjustment(), 0.5);
    g.setWidthAdjustment(-std::numeric_limits<double>::infinity());
    EXPECT_EQ(g.widthAdjustment(), -1);
    g.setWidthAdjustment(std::numeric_limits<double>::infinity());
    EXPECT_EQ(g.widthAdjustment(), 1);
}

TEST(BarHeight, CustomHeightIsClampedAndUsedOnlyWhenAutomaticIsOff)
{
    // The second argument serves as both the automatic height and the first custom height, so the
    // getters agree until setBarHeight() is called.
    BarHeight h(0.33, 22.85);
    EXPECT_EQ(h.lineWidth(), 0.33);
    EXPECT_TRUE(h.autoBarHeight());
    EXPECT_EQ(h.barHeight(), 22.85);
    EXPECT_EQ(h.lineHeight(), 22.85);

    // The custom height is limited to 1 to 100 and stored even while automatic is on, but
    // lineHeight() goes on returning 22.85.
    h.setBarHeight(0.2);
    EXPECT_EQ(h.barHeight(), 1);
    h.setBarHeight(150);
    EXPECT_EQ(h.barHeight(), 100);
    EXPECT_TRUE(h.autoBarHeight());
    EXPECT_EQ(h.lineHeight(), 22.85);

    h.setBarHeight(12.5);
    h.setAutoBarHeight(false);
    EXPECT_EQ(h.lineHeight(), 12.5);
    h.setAutoBarHeight(true);
    EXPECT_EQ(h.barHeight(), 12.5);
    EXPECT_EQ(h.lineHeight(), 22.85);
}

TEST(BarHeight, NaNBarHeightKeepsTheCurrentValue)
{
    BarHeight h(0.33, 22.85);
    h.setBarHeight(12.5);
    h.setBarHeight(std::numeric_limits<double>::quiet_NaN());
    // Automatic must be off here, or lineHeight() would return 22.85 whatever had been stored.
    h.setAutoBarHeight(false);
    EXPECT_EQ(h.barHeight(), 12.5);
    EXPECT_EQ(h.lineHeight(), 12.5);
    h.setBarHeight(std::numeric_limits<double>::infinity());
    EXPECT_EQ(h.barHeight(), 100);
    h.setBarHeight(-std::numeric_limits<double>::infinity());
    EXPECT_EQ(h.barHeight(), 1);
}

TEST(BaseHumanReadableText, SizeFollowsTheAutomaticSwitch)
{
    BaseHumanReadableText t;
    EXPECT_TRUE(t.showHumanReadableText());
    EXPECT_TRUE(t.autoHumanReadableTextSize());
    EXPECT_EQ(t.humanReadableTextSize(), 8);
    EXPECT_EQ(t.humanReadableTextFontFamily(), "Barcode_OCRB");
    EXPECT_EQ(t.humanReadableTextFontStyle(), "Regular");
    t.setAutoHumanReadableTextSize(false);
    EXPECT_EQ(t.humanReadableTextSize(), 4);
    t.setAutoHumanReadableTextSize(true);

    // The default has to be set before the custom size, because setting it overwrites both. With
    // automatic on, 12 is stored but 7 is returned.
    t.setDefHumanReadableTextSize(7);
    t.setHumanReadableTextSize(12);
    EXPECT_EQ(t.humanReadableTextSize(), 7);
    EXPECT_EQ(t.getDefHumanReadableTextSize(), 7);
    t.setAutoHumanReadableTextSize(false);
    EXPECT_EQ(t.humanReadableTextSize(), 12);

    t.setDefHumanReadableTextSize(28);  // resets the custom size too
    EXPECT_EQ(t.humanReadableTextSize(), 28);
}

TEST(EanAddonText, ValidatesLengthAndDigits)
{
    // Empty means no add-on and is valid; otherwise two or five digits are needed. Symbols are
    // tested before length, so the eight characters of 1234567b report IncorrectSymbols and not
    // TooMuchData. The two bytes of a UTF-8 letter are no digits either.
    const struct { std::string addon; int expected; } cases[] = {
        {"", ValidationResult::Valid},
        {"12", ValidationResult::Valid},
        {"12345", ValidationResult::Valid},
        {"1", ValidationResult::NotEnoughData},
        {"123", ValidationResult::NotEnoughData},
        {"1234", ValidationResult::NotEnoughData},
        {"123456", ValidationResult::TooMuchData},
        {"12b45", ValidationResult::IncorrectSymbols},
        {"1234567b", ValidationResult::IncorrectSymbols},
        {"1\xC3\xA9", ValidationResult::IncorrectSymbols},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.addon);
        EanAddonText a;
        a.setAddonText(c.addon);
        EXPECT_EQ(a.validate(), c.expected);
    }
}

TEST(EanAddonText, RepairsToTwoOrFiveDigits)
{
    // Non-digits are dropped first, then one digit is zero-padded to two, three or four to five,
    // and longer text is cut to five: 12a3 becomes 123, then 12300. Text without digits gives an
    // empty add-on, not zeros.
    const struct { std::string addon; std::string fixed; } cases[] = {
        {"1", "10"}, {"12", "12"}, {"12a3", "12300"}, {"1234", "12340"}, {"12345", "12345"},
        {"1234567", "12345"}, {"x", ""}, {"", ""}, {"a1b2", "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.addon);
        EanAddonText a;
        a.setAddonText(c.addon);
        EXPECT_EQ(a.fixedAddonText(), c.fixed);
        // The repair is only returned; the stored text stays as entered.
        EXPECT_EQ(a.addonText(), c.addon);
    }
}

TEST(Mixins, StartFromTheirDefaults)
{
    Addon addon;
    EXPECT_EQ(addon.addonTextSize(), 7);
    EXPECT_TRUE(addon.addonAutoTextSize());
    EXPECT_FALSE(addon.addonJustify());
    EXPECT_EQ(addon.addonFontFamily(), "Barcode_OCRB");
    EXPECT_EQ(addon.addonFontStyle(), "Regular");
    addon.setAddonTextSize(-2);  // no clamp
    EXPECT_EQ(addon.addonTextSize(), -2);

    LightMarginIndicator marks;
    EXPECT_FALSE(marks.lightMarginIndicator());
    marks.setLightMarginIndicator(true);
    EXPECT_TRUE(marks.lightMarginIndicator());

    TestMainText text;
    EXPECT_EQ(text.mainText(), "");
    text.setMainText("abc");
    EXPECT_EQ(text.mainText(), "abc");
}
