/*
 * Draws EAN-13, Code 128, Code 39, Codabar and ITF-14 symbols and compares what barcode readers
 * return with the expected text. Each table row configures a new generator, checks its validation
 * result and passes it to a shared reading helper. A Reading names the generator id, the module
 * width and the formats to look for, so a test can describe its symbology once. Many rows hold bad
 * input on purpose: these generators repair it and still draw, so the tables list the repaired
 * text beside the error.
 */
#include "barcodes/GeneratorsFactory.h"
#include "barcodes/IAddonText.h"
#include "barcodes/IBorderType.h"
#include "barcodes/ICheckDigit.h"
#include "barcodes/ICodeSet.h"
#include "barcodes/IFullASCIICharSet.h"
#include "barcodes/IMainText.h"
#include "barcodes/IPrefSuffCharacters.h"
#include "barcodes/IRatio.h"

#include "LinearReading.h"

#include <gtest/gtest.h>

#include <string>

using namespace BarcodesLib;

using barcodestest::create;
using barcodestest::expectReadsAs;
using barcodestest::expectReadsWithAddon;
using barcodestest::Reading;

// Whatever validates must decode to the data that was encoded; rejected data is drawn (and
// decodes) in its repaired form. ZXing appends the add-on after a blank; zbar reads the add-on as
// a symbol of its own and lists it first.
TEST(Decode, EAN13SymbolsReadBackWithTheirAddon)
{
    // Both add-on lengths are listed for zbar, since it has to be told about the two-digit and
    // five-digit symbols as well as the main one.
    const Reading reading{"ean-13", 0.33, "EAN13", "ean13,ean2,ean5", {true, false}};
    // Digits 1 to 12 are weighted 1 and 3 in turn: 123456789012 gives 26 + 3 * 22 = 92, so 8
    // completes it to 100. A wrong thirteenth digit is replaced, surplus digits are cut, and
    // eleven digits get a 0 before the check digit 4 is worked out. Add-ons of three or four
    // digits are filled with zeros to five. "12a45" loses its letter and then becomes 12450, but
    // the reported error is the bad symbol, not the missing digit.
    const struct {
        std::string main;
        std::string addon;
        int validation;
        std::string digits;
        std::string addonDigits;
    } cases[] = {
        {"1234567890128", "12345", ValidationResult::Valid, "1234567890128", "12345"},
        {"123456789012", "", ValidationResult::Valid, "1234567890128", ""},
        {"4006381333931", "12", ValidationResult::Valid, "4006381333931", "12"},
        {"1234567890123", "", ValidationResult::InvalidCheckDigit, "1234567890128", ""},
        {"12345678901", "", ValidationResult::NotEnoughData, "1234567890104", ""},
        {"12345678901234", "", ValidationResult::TooMuchData, "1234567890128", ""},
        {"1234567890128", "123", ValidationResult::NotEnoughData, "1234567890128", "12300"},
        {"1234567890128", "1234", ValidationResult::NotEnoughData, "1234567890128", "12340"},
        {"1234567890128", "123456", ValidationResult::TooMuchData, "1234567890128", "12345"},
        {"1234567890128", "12a45", ValidationResult::IncorrectSymbols, "1234567890128", "12450"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.main + ";" + c.addon);
        const auto generator = create(reading.id);
        ASSERT_TRUE(generator);
        dynamic_cast<IMainText&>(*generator).setMainText(c.main);
        dynamic_cast<IAddonText&>(*generator).setAddonText(c.addon);
        EXPECT_EQ(generator->Validate(), c.validation);
        expectReadsWithAddon(*generator, reading, c.digits, c.addon.empty() ? "" : c.addonDigits);
    }
}

TEST(Decode, Code128SymbolsReadBackAsTheirData)
{
    const Reading reading{"code-128", 0.254, "Code128", "code128"};
    // The short rows for set 2 steer the check value to its upper end. With start value 104, "!Q"
    // gives 104 + 1 * 1 + 2 * 49 = 203, which modulo 103 is 100; " R" gives 101 and "!R" gives
    // 102. Set 3 encodes digits in pairs, so the odd fifth digit of "12345" is dropped. In set 2
    // the 81st character is cut, and both bytes of a UTF-8 letter are removed.
    const struct {
        int codeSet;
        std::string text;
        int validation;
        std::string decoded;
    } cases[] = {
        {0, "1234567890", ValidationResult::Valid, "1234567890"},
        {0, "Stubcraft-128 No. 0042", ValidationResult::Valid, "Stubcraft-128 No. 0042"},
        {3, "1234567890", ValidationResult::Valid, "1234567890"},
        {2, "1234567890", ValidationResult::Valid, "1234567890"},
        {1, "1234567890", ValidationResult::Valid, "1234567890"},
        {1, "TAB\tAND\x01CONTROLS\x1F", ValidationResult::Valid, "TAB\tAND\x01CONTROLS\x1F"},
        {2, "!Q", ValidationResult::Valid, "!Q"},
        {2, " R", ValidationResult::Valid, " R"},
        {2, "!R", ValidationResult::Valid, "!R"},
        {2, "lower {case} ~`\x7F", ValidationResult::Valid, "lower {case} ~`\x7F"},
        {0, std::string(80, '9'), ValidationResult::Valid, std::string(80, '9')},
        {0, std::string(60, 'w'), ValidationResult::Valid, std::string(60, 'w')},
        {2, std::string(80, 'w'), ValidationResult::Valid, std::string(80, 'w')},
        {2, std::string(81, 'w'), ValidationResult::TooMuchData, std::string(80, 'w')},
        {3, "12345", ValidationResult::InvalidDataFormat, "1234"},
        {0, "Stra\xC3\x9F" "e", ValidationResult::IncorrectSymbols, "Strae"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.codeSet) + " " + c.text);
        const auto generator = create(reading.id);
        ASSERT_TRUE(generator);
        // The code set is chosen before the text, and both are in place before Validate judges the
        // combination.
        dynamic_cast<ICodeSet&>(*generator).setCodeSet(c.codeSet);
        dynamic_cast<IMainText&>(*generator).setMainText(c.text);
        EXPECT_EQ(generator->Validate(), c.validation);
        expectReadsAs(*generator, reading, c.decoded, c.decoded);
    }
}

// zbar reads no Code 39 Full ASCII: it gives the standard characters that carry the text.
TEST(Decode, Code39SymbolsReadBackAsTheirData)
{
    // Lower case becomes upper case unless Full ASCII is on, where characters outside the basic
    // set take two: "{" is %P, "}" is %R and "!" is /A. This halves the room: 36 letters "q" fill
    // 72 characters and a 37th would need 74, while plain letters are cut at 73. The check
    // character counts too: 36 hyphens of value 36 sum to 1296, which modulo 43 is 6.
    const struct {
        std::string text;
        bool fullASCII;
        bool check;
        int validation;
        std::string decoded;
        std::string zbar;
    } cases[] = {
        {"barcode", false, false, ValidationResult::Valid, "BARCODE", "BARCODE"},
        {"CODE39", false, true, ValidationResult::Valid, "CODE39W", "CODE39W"},
        {"A-. $/+%9", false, false, ValidationResult::Valid, "A-. $/+%9", "A-. $/+%9"},
        {std::string(74, 'A'), false, false, ValidationResult::Valid, std::string(73, 'A'), std::string(73, 'A')},
        {std::string(37, '-'), false, false, ValidationResult::Valid, std::string(36, '-'), std::string(36, '-')},
        {std::string(38, '-'), false, true, ValidationResult::TooMuchData, std::string(36, '-') + "6",
         std::string(36, '-') + "6"},
        {"A=B@C[", false, false, ValidationResult::IncorrectSymbols, "ABC", "ABC"},
        {"barcode", true, false, ValidationResult::Valid, "barcode", "+B+A+R+C+O+D+E"},
        {"Full {ok}!", true, false, ValidationResult::Valid, "Full {ok}!", "F+U+L+L %P+O+K%R/A"},
        {"abc", true, true, ValidationResult::Valid, "abc0", "+A+B+C0"},
        {std::string(37, 'q'), true, false, ValidationResult::Valid, std::string(36, 'q'), [] {
             // The string constructor can repeat only a single character, so the pairs that zbar
             // reports are joined in a loop.
             std::string raw;
             for (int i = 0; i < 36; ++i)
                 raw += "+Q";
             return raw;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Built anew for each case because its last flag has to follow the Full ASCII setting of
        // the symbol.
        const Reading reading{"code-39", 0.254, "Code39", "code39", {false, c.fullASCII}};
        const auto generator = create(reading.id);
        ASSERT_TRUE(generator);
        dynamic_cast<IFullASCIICharSet&>(*generator).setFullASCII(c.fullASCII);
        dynamic_cast<ICheckDigit&>(*generator).setAddCheckDigit(c.check);
        auto& data = dynamic_cast<IMainText&>(*generator);
        data.setMainText(c.text);
        EXPECT_EQ(generator->Validate(), c.validation);
        // The text reported by the generator must match the symbol, so it includes the check
        // character and any cut or removed characters.
        EXPECT_EQ(data.fixedMainText(), c.decoded);
        expectReadsAs(*generator, reading, c.decoded, c.zbar);
    }
}

// ZXing leaves the start and stop letters out of the text; zbar keeps them.
TEST(Decode, CodabarSymbolsReadBackAsTheirData)
{
    const Reading reading{"codabar", 0.254, "Codabar", "codabar"};
    // Start and stop are indices 0 to 3 for the letters A to D. Letters inside the data are not
    // taken as start or stop: "A123B" loses both, is reported as bad input and is framed by the
    // configured D.
    const struct {
        std::string text;
        int ratio;
        int start, stop;
        int validation;
        std::string data;
    } cases[] = {
        {"1234567890", 5, 3, 3, ValidationResult::Valid, "1234567890"},
        {"1234567890", 0, 0, 1, ValidationResult::Valid, "1234567890"},
        {"1234567890", 15, 2, 0, ValidationResult::Valid, "1234567890"},
        {"-$:/.+", 5, 1, 2, ValidationResult::Valid, "-$:/.+"},
        {"31117013206375", 9, 0, 3, ValidationResult::Valid, "31117013206375"},
        {std::string(58, '9'), 5, 3, 3, ValidationResult::Valid, std::string(58, '9')},
        {"A123B", 5, 3, 3, ValidationResult::IncorrectSymbols, "123"},
        {"x12", 5, 3, 3, ValidationResult::IncorrectSymbols, "12"},
        // Empty data draws "D0D": neither reader takes a single data character.
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " ratio " + std::to_string(c.ratio));
        const auto generator = create(reading.id);
        ASSERT_TRUE(generator);
        dynamic_cast<IRatio&>(*generator).setRatio(c.ratio);
        auto& letters = dynamic_cast<IPrefSuffCharacters&>(*generator);
        letters.setPref(c.start);
        letters.setSuff(c.stop);
        dynamic_cast<IMainText&>(*generator).setMainText(c.text);
        EXPECT_EQ(generator->Validate(), c.validation);
        // Indexing the literal yields a char, which joins with the string after it; start 0 and
        // stop 1 turn 1234567890 into A1234567890B.
        expectReadsAs(*generator, reading, c.data, "ABCD"[c.start] + c.data + "ABCD"[c.stop]);
    }
}

TEST(Decode, ITF14SymbolsReadBackAsTheirData)
{
    const Reading reading{"itf-14", 1.02, "ITF", "i25"};
    // The weights are 3 and 1 from the left: 1234567890123 gives 3 * 29 + 22 = 109, so the check
    // digit is 1. Short data is filled with zeros to thirteen digits first, which makes twelve
    // digits end in 00 and empty data fourteen zeros. Removing the letter from "12345678901a31"
    // leaves thirteen digits, so the last 1 counts as data and a new check digit 6 is added.
    const struct {
        std::string text;
        int ratio;
        int border;
        int validation;
        std::string digits;
    } cases[] = {
        {"12345678901231", 5, 1, ValidationResult::Valid, "12345678901231"},
        {"1234567890123", 5, 1, ValidationResult::Valid, "12345678901231"},
        {"15400141288763", 0, 0, ValidationResult::Valid, "15400141288763"},
        {"15400141288763", 15, 2, ValidationResult::Valid, "15400141288763"},
        {"12345678901234", 5, 2, ValidationResult::InvalidCheckDigit, "12345678901231"},
        {"123456789012", 5, 1, ValidationResult::NotEnoughData, "12345678901200"},
        {"123456789012345", 5, 1, ValidationResult::TooMuchData, "12345678901231"},
        {"12345678901a31", 5, 1, ValidationResult::IncorrectSymbols, "12345678901316"},
        {"", 5, 0, ValidationResult::NotEnoughData, "00000000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " ratio " + std::to_string(c.ratio) + " border " + std::to_string(c.border));
        const auto generator = create(reading.id);
        ASSERT_TRUE(generator);
        // Ratio and border change only how the symbol looks, so the expected digits do not depend
        // on them.
        dynamic_cast<IRatio&>(*generator).setRatio(c.ratio);
        dynamic_cast<IBorderType&>(*generator).setBorderType(c.border);
        dynamic_cast<IMainText&>(*generator).setMainText(c.text);
        EXPECT_EQ(generator->Validate(), c.validation);
        expectReadsAs(*generator, reading, c.digits, c.digits);
    }
}
