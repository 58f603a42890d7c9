/*
 * Checks the ITF-14 generator from its initial settings through clamping, validation and repair to
 * the size of the framed symbol. Table rows each get a fresh generator, so no setting leaks into
 * the next row. For data, the path is setMainText(), Validate() on the stored text, the repaired
 * text shown by simpleText(), and then Fix(), which stores that repair.
 */
#include "barcodes/generators/ITF14Generator.h"

#include "barcodes/ICheckDigit.h"
#include "barcodes/IGenerator2D.h"
#include "barcodes/ILightMarginIndicator.h"
#include "barcodes/ValidationResult.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

using namespace BarcodesLib;

TEST(ITF14Generator, StartsWithItsSampleAndDefaults)
{
    ITF14Generator g;
    EXPECT_EQ(g.mainText(), "12345678901231");
    EXPECT_EQ(g.ratio(), 5);
    EXPECT_EQ(g.ratioValues(), "2.25,2.30,2.35,2.40,2.45,2.50,2.55,2.60,2.65,2.70,2.75,2.80,2.85,2.90,2.95,3.00");
    EXPECT_EQ(g.borderType(), 1);
    EXPECT_EQ(g.borderTypeValues(), "None,Bind,Box");
    EXPECT_EQ(g.borderWidth(), 4.8);
    EXPECT_EQ(g.hrtFormat(), 0);
    EXPECT_EQ(g.hrtFormats(), "No Separators,Spaces,Dashes");
    EXPECT_EQ(g.getSideSpace(), 10.16);
    EXPECT_EQ(g.lineWidth(), 1.02);
    EXPECT_EQ(g.lineHeight(), 32.0);
    EXPECT_EQ(g.humanReadableTextSize(), 28);
    EXPECT_EQ(g.Validate(), ValidationResult::Valid);
    EXPECT_STREQ(ITF14Generator::uniqueId(), "itf-14");
    EXPECT_STREQ(ITF14Generator::uniqueName(), "ITF-14");
}

TEST(ITF14Generator, OffersItsOptionsOnly)
{
    // Held through the base interface, so dynamic_cast finds at run time which option interfaces
    // the object has. The null results count too: an option it lacks must not be found.
    std::shared_ptr<IGenerator> g = std::make_shared<ITF14Generator>();
    EXPECT_NE(dynamic_cast<IBorderType*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<IBorderWidth*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<IHumanReadableTextFormat*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<IRatio*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<ISimpleText*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<IMainText*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<IFix*>(g.get()), nullptr);
    EXPECT_EQ(dynamic_cast<ILightMarginIndicator*>(g.get()), nullptr);
    EXPECT_EQ(dynamic_cast<ICheckDigit*>(g.get()), nullptr);
    EXPECT_EQ(dynamic_cast<IGenerator2D*>(g.get()), nullptr);
}

TEST(ITF14Generator, SettersClamp)
{
    // One input feeds three setters. Border and text format have three entries and ratio has
    // sixteen, so 7 is stored as 2, 2 and 7, and 16 as 2, 2 and 15.
    const struct { int given; int list3; int ratio; } indexes[] = {
        {-3, 0, 0}, {0, 0, 0}, {2, 2, 2}, {7, 2, 7}, {9, 2, 9}, {15, 2, 15}, {16, 2, 15}, {1000, 2, 15},
    };
    for (const auto& c : indexes) {
        SCOPED_TRACE(c.given);
        ITF14Generator g;
        g.setBorderType(c.given);
        g.setHrtFormat(c.given);
        g.setRatio(c.given);
        EXPECT_EQ(g.borderType(), c.list3);
        EXPECT_EQ(g.hrtFormat(), c.list3);
        EXPECT_EQ(g.ratio(), c.ratio);
        EXPECT_TRUE(std::isfinite(g.barcodeSize(BarcodeData()).width));
    }
    // Infinities clamp to 0.01 or 10 like other numbers, but NaN leaves the initial 4.8, since it
    // compares false with both limits.
    const struct { double given; double stored; } widths[] = {
        {0, 0.01}, {-2, 0.01}, {25, 10}, {3.5, 3.5}, {std::numeric_limits<double>::infinity(), 10},
        {-std::numeric_limits<double>::infinity(), 0.01}, {std::nan(""), 4.8},
    };
    for (const auto& c : widths) {
        SCOPED_TRACE(c.given);
        ITF14Generator g;
        g.setBorderWidth(c.given);
        EXPECT_EQ(g.borderWidth(), c.stored);
    }
}

TEST(ITF14Generator, ValidatesAndRepairsData)
{
    // Check digit weights run 3, 1, 3 from the left: 1234567890123 gives 3 * 29 + 22 = 109, so 1
    // completes 110. Repair drops non-digits, cuts or zero-pads on the right to 13 digits, then
    // computes the digit anew. Symbols are judged before length: the dashed text has 16 characters
    // but reports IncorrectSymbols.
    const struct {
        const char* name;
        std::string text;
        int result;
        std::string fixed;
    } cases[] = {
        {"default", "12345678901231", ValidationResult::Valid, "12345678901231"},
        {"13 digits", "1234567890123", ValidationResult::Valid, "12345678901231"},
        {"wrong check digit", "12345678901234", ValidationResult::InvalidCheckDigit, "12345678901231"},
        {"12 digits", "123456789012", ValidationResult::NotEnoughData, "12345678901200"},
        {"15 digits", "123456789012345", ValidationResult::TooMuchData, "12345678901231"},
        {"letter before length", "12345678901a31", ValidationResult::IncorrectSymbols, "12345678901316"},
        {"empty", "", ValidationResult::NotEnoughData, "00000000000000"},
        {"two digits", "12", ValidationResult::NotEnoughData, "12000000000005"},
        {"dashes", "1234-5678-9012-3", ValidationResult::IncorrectSymbols, "12345678901231"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ITF14Generator g;
        g.setMainText(c.text);
        EXPECT_EQ(g.Validate(), c.result);
        EXPECT_EQ(g.fixedMainText(), c.fixed);
        EXPECT_EQ(g.fixedText(), c.fixed);
        EXPECT_EQ(g.simpleText(), c.fixed);
        g.Fix();
        EXPECT_EQ(g.mainText(), c.fixed);
        EXPECT_EQ(g.Validate(), ValidationResult::Valid);
        // Repair must be stable: a second Fix() may not append or shift digits.
        g.Fix();
        EXPECT_EQ(g.mainText(), c.fixed);
    }
}

TEST(ITF14Generator, TextFormatsGroupTheDigits)
{
    ITF14Generator g;
    const char* expected[] = {"12345678901231", "1 23 45678 90123 1", "1-23-45678-90123-1"};
    for (int format = 0; format < 3; ++format) {
        g.setHrtFormat(format);
        EXPECT_EQ(g.simpleText(), expected[format]);
    }
}

TEST(ITF14Generator, FramedBarsFollowRatioBorderAndHeight)
{
    // Fourteen digits make 29 wide and 48 narrow elements: (29 * 2.5 + 48) * 1.02 + 2 * 10.16 =
    // 143.23. Bind adds 2 * 4.8 to the height only, Box to the width as well.
    const struct {
        const char* name;
        int ratio;
        int border;
        double width;
        double height;
    } cases[] = {
        {"defaults", 5, 1, 143.23, 41.6},
        {"box", 5, 2, 152.83, 41.6},
        {"none", 5, 0, 29.58 * 2.5 + 69.28, 32},
        {"ratio 2.25", 0, 1, 135.835, 41.6},
        {"ratio 3.00", 15, 1, 158.02, 41.6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ITF14Generator g;
        g.setRatio(c.ratio);
        g.setBorderType(c.border);
        const Size s = g.barcodeSize(BarcodeData());
        EXPECT_NEAR(s.width, c.width, 1e-9);
        EXPECT_NEAR(s.height, c.height, 1e-9);
    }
}
