/*
 * Checks the Code 93 generator from its defaults through validation and repair to the encoded
 * modules. One stored main text feeds each path: Validate judges it as typed, fixedMainText and
 * simpleText return a repaired form without touching it, and Fix writes that form back. The full
 * ASCII flag changes which characters pass and how much they weigh, so the tests set it before
 * they read results. The encoding tests look at module counts and rows from make, not at drawings.
 */
#include "barcodes/generators/Code93Generator.h"

#include "barcodes/IAddonText.h"
#include "barcodes/IBarHeight.h"
#include "barcodes/ICheckDigit.h"
#include "barcodes/IGenerator2D.h"
#include "barcodes/IHumanReadableText.h"
#include "barcodes/ILightMarginIndicator.h"
#include "barcodes/ISimpleText.h"
#include "barcodes/IStartStopCharacters.h"
#include "barcodes/ValidationResult.h"

#include <gtest/gtest.h>

#include <memory>

using namespace BarcodesLib;

// The sample is stored in lower case, but with full ASCII off both the repaired and the printed
// text are upper case. It still validates, so lower case counts as acceptable input here rather
// than as an error.
TEST(Code93Generator, StartsWithItsSampleAndDefaults)
{
    Code93Generator g;
    EXPECT_EQ(g.mainText(), "barcode");
    EXPECT_EQ(g.fixedMainText(), "BARCODE");
    EXPECT_EQ(g.simpleText(), "BARCODE");
    EXPECT_FALSE(g.fullASCII());
    EXPECT_EQ(g.Validate(), ValidationResult::Valid);
    EXPECT_EQ(g.lineWidth(), 0.254);
    EXPECT_EQ(g.lineHeight(), 8.799);
    EXPECT_EQ(g.humanReadableTextSize(), 8);
    EXPECT_TRUE(g.simpleTextBelow());
    EXPECT_EQ(g.simpleTextDistance(), 1.0);
    EXPECT_EQ(g.widthAdjustment(), 0);
    // uniqueId and uniqueName are C strings, so EXPECT_STREQ is needed: EXPECT_EQ would compare
    // the pointers instead of the characters.
    EXPECT_STREQ(Code93Generator::uniqueId(), "code-93");
    EXPECT_STREQ(Code93Generator::uniqueName(), "Code-93");
}

// An option counts as offered when the object behind an IGenerator pointer can be cast to that
// interface. A null result means the class does not derive from it, so adding or removing a base
// class of the generator shows up here.
TEST(Code93Generator, OffersItsOptionsOnly)
{
    std::shared_ptr<IGenerator> g = std::make_shared<Code93Generator>();
    EXPECT_NE(dynamic_cast<IMainText*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<IFix*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<IGenerator1D*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<IBarHeight*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<IHumanReadableText*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<ISimpleText*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<IFullASCIICharSet*>(g.get()), nullptr);
    EXPECT_EQ(dynamic_cast<IAddonText*>(g.get()), nullptr);
    EXPECT_EQ(dynamic_cast<ICheckDigit*>(g.get()), nullptr);
    EXPECT_EQ(dynamic_cast<IStartStopCharacters*>(g.get()), nullptr);
    EXPECT_EQ(dynamic_cast<ILightMarginIndicator*>(g.get()), nullptr);
    EXPECT_EQ(dynamic_cast<IGenerator2D*>(g.get()), nullptr);
}

TEST(Code93Generator, ValidatesAndRepairsData)
{
    // The rows are filled by position, so the order of these fields must match the initializers.
    // In the row with high bytes the literal is split before "B" because B is a hex digit and
    // would otherwise be read as part of the \xA9 escape.
    const struct {
        const char* name;
        bool fullASCII;
        std::string text;
        // The expected result for the raw text, before Fix. Wrong symbols win over length: two
        // bangs and 103 letters report IncorrectSymbols, not TooMuchData.
        int result;
        // The text after repair: unsupported characters are dropped and the rest is cut by weight.
        // Validate accepts 105 letters, yet the repaired text stops at 104. In full ASCII a lower
        // case letter weighs 2, so 52 of them (104) stay whole and 53 (106) are cut to 52. Dropped
        // characters use up room as well: after two bangs only 102 letters remain, 104 less 2.
        std::string fixed;
    } cases[] = {
        {"lower case in standard mode", false, "barcode", ValidationResult::Valid, "BARCODE"},
        {"lower case in full ASCII", true, "barcode", ValidationResult::Valid, "barcode"},
        {"bang in standard mode", false, "abc!", ValidationResult::IncorrectSymbols, "ABC"},
        {"bang in full ASCII", true, "abc!", ValidationResult::Valid, "abc!"},
        {"standard symbols", false, "A-. $/+%9", ValidationResult::Valid, "A-. $/+%9"},
        {"equals sign", true, "A=B", ValidationResult::IncorrectSymbols, "AB"},
        {"at sign", false, "A@B", ValidationResult::IncorrectSymbols, "AB"},
        {"brackets to underscore", true, "A[\\]^_B", ValidationResult::IncorrectSymbols, "AB"},
        {"control character", true, "A\tB", ValidationResult::IncorrectSymbols, "AB"},
        {"delete and high bytes", true, "A\x7F\xC3\xA9" "B", ValidationResult::IncorrectSymbols, "AB"},
        {"equals sign in standard mode", false, "A=B", ValidationResult::IncorrectSymbols, "AB"},
        {"at sign in full ASCII", true, "A@B", ValidationResult::IncorrectSymbols, "AB"},
        {"brackets to underscore in standard mode", false, "A[\\]^_B", ValidationResult::IncorrectSymbols, "AB"},
        {"control character in standard mode", false, "A\tB", ValidationResult::IncorrectSymbols, "AB"},
        {"full ASCII punctuation", true, ":;<>?`{|}~ !", ValidationResult::Valid, ":;<>?`{|}~ !"},
        {"empty", false, "", ValidationResult::NotEnoughData, ""},
        {"105 letters", false, std::string(105, 'A'), ValidationResult::Valid, std::string(104, 'A')},
        {"106 letters", false, std::string(106, 'A'), ValidationResult::TooMuchData, std::string(104, 'A')},
        {"106 letters full ASCII", true, std::string(106, 'A'), ValidationResult::TooMuchData, std::string(104, 'A')},
        {"52 lower case full ASCII", true, std::string(52, 'a'), ValidationResult::Valid, std::string(52, 'a')},
        {"53 lower case full ASCII", true, std::string(53, 'a'), ValidationResult::TooMuchData, std::string(52, 'a')},
        {"weight counts dropped characters", false, "!!" + std::string(103, 'A'), ValidationResult::IncorrectSymbols, std::string(102, 'A')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh generator for each row keeps the mode and text of one case out of the next.
        Code93Generator g;
        g.setFullASCII(c.fullASCII);
        g.setMainText(c.text);
        EXPECT_EQ(g.Validate(), c.result);
        EXPECT_EQ(g.fixedMainText(), c.fixed);
        EXPECT_EQ(g.simpleText(), c.fixed);
        // Checked after fixedMainText and simpleText have run, to show that asking for the
        // repaired text leaves the stored text as typed. Only the Fix call below replaces it.
        EXPECT_EQ(g.mainText(), c.text);
        g.Fix();
        EXPECT_EQ(g.mainText(), c.fixed);
    }
}

// The weight depends on the mode for lower case only: 'a' weighs 1 in standard mode, where it
// becomes 'A', and 2 in full ASCII. The dash weighs 2 in both modes, although it is a valid symbol
// in both.
TEST(Code93Generator, WeighsCharactersByMode)
{
    Code93Generator g;
    EXPECT_EQ(g.sizeOfChar('A'), 1);
    EXPECT_EQ(g.sizeOfChar('7'), 1);
    EXPECT_EQ(g.sizeOfChar('a'), 1);
    EXPECT_EQ(g.sizeOfChar('-'), 2);
    EXPECT_EQ(g.sizeOfChar('!'), 2);
    g.setFullASCII(true);
    EXPECT_EQ(g.sizeOfChar('A'), 1);
    EXPECT_EQ(g.sizeOfChar('a'), 2);
    EXPECT_EQ(g.sizeOfChar('-'), 2);
}

// Empty data does not give an empty result: make sets an error and still returns one row of 25
// modules, a fixed pattern. Code that draws the result must therefore look at error, not at
// whether rows exist, to tell a failure.
TEST(Code93Generator, RejectedDataIsDrawnAsThePlaceholderRow)
{
    Code93Generator g;
    g.setMainText("");
    const BarcodeData data = g.make();
    EXPECT_NE(data.error, 0);
    // ASSERT ends the test when the row count is off, so the loop below does not go on to spell
    // out a row of some other shape.
    ASSERT_EQ(data.rows, 1);
    EXPECT_EQ(data.width, 25);
    std::string row;
    for (bool dark : data.lines.at(0))
        row += dark ? '1' : '0';
    EXPECT_EQ(row, "1001011011010100101101101");
}

TEST(Code93Generator, EncodesWithTwoCheckCharacters)
{
    Code93Generator g;
    g.setMainText("BARCODE");
    const BarcodeData data = g.make();
    EXPECT_EQ(data.error, 0);
    EXPECT_EQ(data.rows, 1);
    // Start, 7 data characters, 2 check characters and stop of 9 modules each, and the
    // termination bar.
    EXPECT_EQ(data.width, 9 * 11 + 1);
}
