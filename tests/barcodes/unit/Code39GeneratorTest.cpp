/*
 * Checks how the Code 39 generator repairs text, adds the check character and asterisks, and
 * encodes the result. The main text is filtered for the standard or full ASCII mode, the check
 * character is appended if enabled, and the result is both encoded and, with asterisks, shown.
 * Fix() stores only the filtered data without these additions, so it can run repeatedly without
 * changing the symbol.
 */
#include "barcodes/generators/Code39Generator.h"

#include "barcodes/IAddonText.h"
#include "barcodes/IGenerator2D.h"
#include "barcodes/ILightMarginIndicator.h"
#include "barcodes/ValidationResult.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace BarcodesLib;

TEST(Code39Generator, StartsWithItsSampleAndDefaults)
{
    Code39Generator g;
    EXPECT_EQ(g.mainText(), "barcode");
    // Standard mode folds lower case to upper case in what is encoded, while the stored sample
    // stays as typed.
    EXPECT_EQ(g.fixedMainText(), "BARCODE");
    EXPECT_EQ(g.simpleText(), "*BARCODE*");
    EXPECT_TRUE(g.isEnabledStartStopCharacters());
    EXPECT_FALSE(g.addCheckDigit());
    EXPECT_FALSE(g.fullASCII());
    EXPECT_EQ(g.Validate(), ValidationResult::Valid);
    EXPECT_EQ(g.lineWidth(), 0.254);
    EXPECT_EQ(g.lineHeight(), 8.799);
    EXPECT_EQ(g.humanReadableTextSize(), 8);
    EXPECT_STREQ(Code39Generator::uniqueId(), "code-39");
    EXPECT_STREQ(Code39Generator::uniqueName(), "Code-39");
}

TEST(Code39Generator, OffersItsOptionsOnly)
{
    std::shared_ptr<IGenerator> g = std::make_shared<Code39Generator>();
    EXPECT_NE(dynamic_cast<ICheckDigit*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<IStartStopCharacters*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<IFullASCIICharSet*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<IMainText*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<IFix*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<ISimpleText*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<IBarHeight*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<IGenerator1D*>(g.get()), nullptr);
    // The light margin option is absent here, so code that handles all generators has to test the
    // cast before using it.
    EXPECT_EQ(dynamic_cast<ILightMarginIndicator*>(g.get()), nullptr);
    EXPECT_EQ(dynamic_cast<IAddonText*>(g.get()), nullptr);
    EXPECT_EQ(dynamic_cast<IGenerator2D*>(g.get()), nullptr);
}

TEST(Code39Generator, ValidatesAndRepairsData)
{
    const struct {
        const char* name;
        bool fullASCII;
        bool check;
        std::string text;
        int result;
        std::string encoded;  // fixedText(), also fixedMainText()
        std::string line;     // simpleText()
        std::string fixed;    // main text after Fix()
    } cases[] = {
        {"lower case, standard", false, false, "barcode", ValidationResult::Valid, "BARCODE", "*BARCODE*", "BARCODE"},
        {"lower case, full ASCII", true, false, "barcode", ValidationResult::Valid, "barcode", "*barcode*", "barcode"},
        {"bang, standard", false, false, "abc!", ValidationResult::IncorrectSymbols, "ABC", "*ABC*", "ABC"},
        {"bang, full ASCII", true, false, "abc!", ValidationResult::Valid, "abc!", "*abc!*", "abc!"},
        {"check character", false, true, "CODE39", ValidationResult::Valid, "CODE39W", "*CODE39W*", "CODE39"},
        {"check of lower case", false, true, "code39", ValidationResult::Valid, "CODE39W", "*CODE39W*", "CODE39"},
        {"equals, at, bracket", false, false, "A=B@C[D", ValidationResult::IncorrectSymbols, "ABCD", "*ABCD*", "ABCD"},
        {"equals, at, bracket, full ASCII", true, false, "A=B@C[D\\]^_", ValidationResult::IncorrectSymbols, "ABCD",
         "*ABCD*", "ABCD"},
        {"control character", true, false, "A\tB", ValidationResult::IncorrectSymbols, "AB", "*AB*", "AB"},
        {"delete and UTF-8", true, false, "A\x7F\xC3\xA9" "B", ValidationResult::IncorrectSymbols, "AB", "*AB*", "AB"},
        {"empty", false, false, "", ValidationResult::NotEnoughData, "", "", ""},
        {"empty with check", false, true, "", ValidationResult::NotEnoughData, "0", "*0*", ""},
        {"74 letters", false, false, std::string(74, 'A'), ValidationResult::Valid, std::string(73, 'A'),
         "*" + std::string(73, 'A') + "*", std::string(73, 'A')},
        {"75 letters", false, false, std::string(75, 'A'), ValidationResult::TooMuchData, std::string(73, 'A'),
         "*" + std::string(73, 'A') + "*", std::string(73, 'A')},
        {"75 letters, full ASCII", true, false, std::string(75, 'A'), ValidationResult::TooMuchData,
         std::string(73, 'A'), "*" + std::string(73, 'A') + "*", std::string(73, 'A')},
        {"37 dashes", false, false, std::string(37, '-'), ValidationResult::Valid, std::string(36, '-'),
         "*" + std::string(36, '-') + "*", std::string(36, '-')},
        {"38 dashes", false, false, std::string(38, '-'), ValidationResult::TooMuchData, std::string(36, '-'),
         "*" + std::string(36, '-') + "*", std::string(36, '-')},
        {"37 lower case, full ASCII", true, false, std::string(37, 'z'), ValidationResult::Valid,
         std::string(36, 'z'), "*" + std::string(36, 'z') + "*", std::string(36, 'z')},
        {"73 letters with check", false, true, std::string(73, 'B'), ValidationResult::Valid,
         std::string(73, 'B') + "T", "*" + std::string(73, 'B') + "T*", std::string(73, 'B')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Code39Generator g;
        g.setFullASCII(c.fullASCII);
        g.setAddCheckDigit(c.check);
        g.setMainText(c.text);
        EXPECT_EQ(g.Validate(), c.result);
        EXPECT_EQ(g.fixedText(), c.encoded);
        EXPECT_EQ(g.fixedMainText(), c.encoded);
        EXPECT_EQ(g.simpleText(), c.line);
        EXPECT_EQ(g.mainText(), c.text);
        // Taken before Fix(), so that the comparison at the end sets the symbol of the raw text
        // against that of the repaired text.
        const BarcodeData before = g.make();
        g.Fix();
        // The check character is not stored. Had it been, the next call would compute a further
        // one over CODE39W and the encoded text would grow.
        EXPECT_EQ(g.mainText(), c.fixed);
        EXPECT_EQ(g.fixedMainText(), c.encoded);
        g.Fix();
        EXPECT_EQ(g.mainText(), c.fixed);
        EXPECT_EQ(g.make().lines, before.lines);  // repairing changes neither text nor symbol
    }
}

TEST(Code39Generator, StartStopOffShowsThePlainData)
{
    Code39Generator g;
    g.setEnabledStartStopCharacters(false);
    EXPECT_EQ(g.simpleText(), "BARCODE");
    // Empty text stays empty with asterisks on or off, so no bare "**" is ever shown for missing
    // data.
    EXPECT_EQ(g.processText(""), "");
    g.setEnabledStartStopCharacters(true);
    EXPECT_EQ(g.processText("X"), "*X*");
    EXPECT_EQ(g.processText(""), "");
}

TEST(Code39Generator, CheckCharacterIsTheSumModulo43)
{
    const Code39Generator g;
    // Value 32 is W because the digits take 0 to 9 and the letters follow from 10.
    EXPECT_EQ(g.crc("CODE39"), 'W');  // 12 + 24 + 13 + 14 + 3 + 9 = 75, 75 mod 43 = 32
    EXPECT_EQ(g.crc(""), '0');
    EXPECT_EQ(g.crc("%"), '%');
    EXPECT_EQ(g.crc("%%"), '+');  // 84 mod 43 = 41
    // Lower case is not folded here. The caller has to pass repaired text, as in the table above,
    // where code39 still gets W.
    EXPECT_EQ(g.crc("abc"), '0');  // characters outside the table count 0
}

TEST(Code39Generator, EncodesTheModeSymbologyOrThePlaceholder)
{
    Code39Generator g;
    g.setMainText("A");
    const BarcodeData standard = g.make();
    EXPECT_EQ(standard.error, 0);
    // Each character takes 12 modules plus a gap of 1, and the last gap is dropped: 39 - 1 = 38.
    EXPECT_EQ(standard.width, 3 * 13 - 1);  // start, A, stop; the gaps between characters included
    g.setMainText("a");
    g.setFullASCII(true);
    const BarcodeData full = g.make();
    EXPECT_EQ(full.error, 0);
    EXPECT_EQ(full.width, 4 * 13 - 1);  // "a" takes two symbol characters ("+A")

    // Empty data reports an error yet still returns one row. Its 25 modules are two characters
    // wide, 2 * 13 - 1, so callers must look at the error and not at the row count to detect
    // failure.
    g.setMainText("");
    const BarcodeData empty = g.make();
    EXPECT_NE(empty.error, 0);
    ASSERT_EQ(empty.rows, 1);
    EXPECT_EQ(empty.width, 25);
}
