/*
 * Checks how the Codabar generator cleans its data, adds the start and stop letters, clamps its
 * list indexes and computes the bar width. The text passes through one repair step that feeds the
 * shown text, the encoded text and Fix(), and the table test compares all three for each input.
 * The start and stop letters are kept apart from the main text: they are always encoded, but shown
 * only when enabled.
 */
#include "barcodes/generators/CodabarGenerator.h"

#include "barcodes/ICheckDigit.h"
#include "barcodes/IFullASCIICharSet.h"
#include "barcodes/IGenerator2D.h"
#include "barcodes/ValidationResult.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace BarcodesLib;

TEST(CodabarGenerator, StartsWithItsSampleAndDefaults)
{
    CodabarGenerator g;
    EXPECT_EQ(g.mainText(), "1234567890");
    EXPECT_EQ(g.fixedMainText(), "1234567890");
    EXPECT_EQ(g.simpleText(), "1234567890");
    EXPECT_FALSE(g.isEnabledStartStopCharacters());
    // An index, not the ratio itself: entry 5 of the list checked below is 2.50.
    EXPECT_EQ(g.ratio(), 5);
    EXPECT_EQ(g.ratioValues(), "2.25,2.30,2.35,2.40,2.45,2.50,2.55,2.60,2.65,2.70,2.75,2.80,2.85,2.90,2.95,3.00");
    EXPECT_EQ(g.getPref(), 3);
    EXPECT_EQ(g.getSuff(), 3);
    EXPECT_EQ(g.getPrefCharacters(), "ABCD");
    EXPECT_EQ(g.getSuffCharacters(), "ABCD");
    EXPECT_EQ(g.Validate(), ValidationResult::Valid);
    EXPECT_EQ(g.lineWidth(), 0.254);
    EXPECT_EQ(g.lineHeight(), 5.0);
    EXPECT_EQ(g.humanReadableTextSize(), 8);
    EXPECT_FALSE(g.lightMarginIndicator());
    EXPECT_STREQ(CodabarGenerator::uniqueId(), "codabar");
    EXPECT_STREQ(CodabarGenerator::uniqueName(), "Codabar");
}

TEST(CodabarGenerator, OffersItsOptionsOnly)
{
    // Held through the base interface, so each dynamic_cast asks the object at run time which
    // options it offers; the null results matter as much as the others, as they keep foreign
    // options from being offered.
    std::shared_ptr<IGenerator> g = std::make_shared<CodabarGenerator>();
    EXPECT_NE(dynamic_cast<IRatio*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<IPrefSuffCharacters*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<IStartStopCharacters*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<ILightMarginIndicator*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<IMainText*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<IFix*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<ISimpleText*>(g.get()), nullptr);
    EXPECT_EQ(dynamic_cast<ICheckDigit*>(g.get()), nullptr);
    EXPECT_EQ(dynamic_cast<IFullASCIICharSet*>(g.get()), nullptr);
    EXPECT_EQ(dynamic_cast<IGenerator2D*>(g.get()), nullptr);
}

// Stored projects may carry any index; each list is read only inside its bounds.
TEST(CodabarGenerator, IndexSettersClampToTheirLists)
{
    // The ratio list ends at index 15 and the letter list at 3, so 4 stays 4 as a ratio but
    // becomes 3 as a letter.
    const struct { int given; int ratio; int letter; } cases[] = {
        {-1, 0, 0}, {0, 0, 0}, {3, 3, 3}, {4, 4, 3}, {15, 15, 3}, {16, 15, 3}, {1000, 15, 3}, {-1000, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        CodabarGenerator g;
        g.setRatio(c.given);
        g.setPref(c.given);
        g.setSuff(c.given);
        EXPECT_EQ(g.ratio(), c.ratio);
        EXPECT_EQ(g.getPref(), c.letter);
        EXPECT_EQ(g.getSuff(), c.letter);
        EXPECT_EQ(g.Validate(), ValidationResult::Valid);
        EXPECT_FALSE(g.make().lines.empty());
    }
}

TEST(CodabarGenerator, ValidatesAndRepairsData)
{
    // Letters A to D inside the data count as incorrect symbols, because they are reserved for
    // start and stop. Repair drops invalid characters and puts "0" in place of an empty result, so
    // "xyz" with A and A encodes as A0A. Length is only reported, not repaired: 58 characters plus
    // two letters fill the 60, while 59 stay 59 after Fix().
    const struct {
        const char* name;
        std::string text;
        bool shown;
        int start, stop;
        int result;
        std::string fixedMain;  // fixedMainText() and simpleText()
        std::string encoded;
        std::string fixed;      // main text after Fix()
    } cases[] = {
        {"default", "1234567890", false, 3, 3, ValidationResult::Valid, "1234567890", "D1234567890D", "1234567890"},
        {"letters shown", "1234567890", true, 3, 3, ValidationResult::Valid, "D1234567890D", "D1234567890D",
         "1234567890"},
        {"A and B", "1234567890", true, 0, 1, ValidationResult::Valid, "A1234567890B", "A1234567890B", "1234567890"},
        {"C and A", "12", false, 2, 0, ValidationResult::Valid, "12", "C12A", "12"},
        {"symbols", "-$:/.+", false, 1, 2, ValidationResult::Valid, "-$:/.+", "B-$:/.+C", "-$:/.+"},
        {"empty", "", false, 3, 3, ValidationResult::NotEnoughData, "0", "D0D", "0"},
        {"letters in the data", "A123B", false, 3, 3, ValidationResult::IncorrectSymbols, "123", "D123D", "123"},
        {"nothing valid", "xyz", true, 0, 0, ValidationResult::IncorrectSymbols, "A0A", "A0A", "0"},
        {"58 characters", std::string(58, '7'), false, 3, 3, ValidationResult::Valid, std::string(58, '7'),
         "D" + std::string(58, '7') + "D", std::string(58, '7')},
        // libzint counts the two letters in its 60 characters.
        {"59 characters", std::string(59, '7'), false, 3, 3, ValidationResult::TooMuchData, std::string(59, '7'),
         "D" + std::string(59, '7') + "D", std::string(59, '7')},
        {"61 characters", std::string(61, '7'), false, 3, 3, ValidationResult::TooMuchData, std::string(61, '7'),
         "D" + std::string(61, '7') + "D", std::string(61, '7')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CodabarGenerator g;
        g.setEnabledStartStopCharacters(c.shown);
        g.setPref(c.start);
        g.setSuff(c.stop);
        g.setMainText(c.text);
        EXPECT_EQ(g.Validate(), c.result);
        EXPECT_EQ(g.fixedMainText(), c.fixedMain);
        EXPECT_EQ(g.simpleText(), c.fixedMain);
        // The encoded text carries both letters even where the shown text leaves them out.
        EXPECT_EQ(g.fixedData(g.mainText(), true), c.encoded);
        g.Fix();
        EXPECT_EQ(g.mainText(), c.fixed);
        EXPECT_EQ(g.fixedMainText(), c.fixedMain);
        // A second repair must change nothing. If Fix() stored the start and stop letters in the
        // main text, this run would find them there as invalid data.
        g.Fix();
        EXPECT_EQ(g.mainText(), c.fixed);
    }
}

TEST(CodabarGenerator, RejectedDataHasNoRows)
{
    CodabarGenerator g;
    g.setMainText(std::string(59, '1'));
    const BarcodeData data = g.make();
    EXPECT_NE(data.error, 0);
    EXPECT_TRUE(data.lines.empty());
    // With no rows there is nothing to measure, so the width has to be 0 rather than a read of a
    // missing first row.
    EXPECT_EQ(g.barcodeWidth(data), 0);
}

TEST(CodabarGenerator, WidthCountsWideAndNarrowElements)
{
    CodabarGenerator g;
    BarcodeData data;
    // A run of two equal modules is a wide element and a single module a narrow one. At the
    // default ratio this row is 2.5 + 1 + 1 = 4.5 narrow widths, or 1.143.
    data.lines = {{true, true, false, true}};  // wide bar, narrow space, final narrow bar
    EXPECT_NEAR(g.barcodeWidth(data), (2.5 + 1 + 1) * 0.254, 1e-12);
    data.lines = {{true, false, false, true, true}};  // narrow bar, wide space, wide bar
    EXPECT_NEAR(g.barcodeWidth(data), (1 + 2.5 + 2.5) * 0.254, 1e-12);
    // The same row is measured again: the ratio is applied when the width is computed, not when
    // the data is encoded. The total goes from 6 narrow widths to 5.5 here and to 7 at index 15.
    g.setRatio(0);
    EXPECT_NEAR(g.barcodeWidth(data), (1 + 2.25 + 2.25) * 0.254, 1e-12);
    g.setRatio(15);
    EXPECT_NEAR(g.barcodeWidth(data), (1 + 3 + 3) * 0.254, 1e-12);
}
