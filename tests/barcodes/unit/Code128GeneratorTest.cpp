/*
 * Checks the Code 128 generator along its two encoding paths: fixed sets A, B and C and empty data
 * go through its own encoder, while Auto with data goes to libzint. Text is first repaired for the
 * chosen code set, then validated, shown and encoded from that state. The lower-level tests call
 * the encoder, the check sum and the character lookup directly, so a failure there points to the
 * step that broke.
 */
#include "barcodes/generators/Code128Generator.h"

#include "barcodes/IAddonText.h"
#include "barcodes/ICheckDigit.h"
#include "barcodes/IFullASCIICharSet.h"
#include "barcodes/IGenerator2D.h"
#include "barcodes/ValidationResult.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace BarcodesLib;

namespace {

// These are the positions in the "Auto,A,B,C" list. The character lookup tested at the end numbers
// its sets from 0 for A instead, so these constants do not fit there.
constexpr int kAuto = 0, kA = 1, kB = 2, kC = 3;

// Turns a row into a string of 1 and 0, so that it can be cut with substr and compared with the
// pattern table, which holds strings.
std::string modules(const std::vector<bool>& row)
{
    std::string out;
    for (bool dark : row)
        out += dark ? '1' : '0';
    return out;
}

} // namespace

TEST(Code128Generator, StartsWithItsSampleAndDefaults)
{
    Code128Generator g;
    EXPECT_EQ(g.mainText(), "1234567890");
    EXPECT_EQ(g.getCodeSet(), kAuto);
    EXPECT_EQ(g.getCodeSetValues(), "Auto,A,B,C");
    EXPECT_EQ(g.Validate(), ValidationResult::Valid);
    EXPECT_EQ(g.lineWidth(), 0.254);
    EXPECT_EQ(g.lineHeight(), 8.0);
    EXPECT_EQ(g.humanReadableTextSize(), 7);
    EXPECT_FALSE(g.lightMarginIndicator());
    EXPECT_STREQ(Code128Generator::uniqueId(), "code-128");
    EXPECT_STREQ(Code128Generator::uniqueName(), "Code-128");
}

TEST(Code128Generator, OffersItsOptionsOnly)
{
    std::shared_ptr<IGenerator> g = std::make_shared<Code128Generator>();
    EXPECT_NE(dynamic_cast<ICodeSet*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<IMainText*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<IFix*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<IGenerator1D*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<IBarHeight*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<ILightMarginIndicator*>(g.get()), nullptr);
    EXPECT_NE(dynamic_cast<ISimpleText*>(g.get()), nullptr);
    EXPECT_EQ(dynamic_cast<ICheckDigit*>(g.get()), nullptr);
    EXPECT_EQ(dynamic_cast<IFullASCIICharSet*>(g.get()), nullptr);
    EXPECT_EQ(dynamic_cast<IAddonText*>(g.get()), nullptr);
    EXPECT_EQ(dynamic_cast<IGenerator2D*>(g.get()), nullptr);
}

TEST(Code128Generator, CodeSetIndexesOutsideTheListSelectAuto)
{
    Code128Generator g;
    for (int index : {1, 2, 3, 0, 7, -1, 4}) {
        SCOPED_TRACE(index);
        g.setCodeSet(index);
        // Unlike a clamp, an index that is too high does not land on the last entry: 7 and 4 give
        // Auto, not C.
        EXPECT_EQ(g.getCodeSet(), index >= 1 && index <= 3 ? index : kAuto);
    }
}

TEST(Code128Generator, ValidatesAndRepairsData)
{
    const std::string tab = "\t";
    // The zero byte is appended by the count constructor, because a string built from a plain
    // literal would end at it.
    const std::string controls = std::string("A\x01\x1F", 3) + std::string(1, '\0') + "Z";
    // Repair drops bytes the set cannot hold, cuts the rest to 80 and, in set C, drops an odd last
    // digit: "12a34" becomes 1234, and 81 digits become 80. Validation names an invalid byte
    // before excess length, and length before odd parity. Literals are split after a hex escape
    // because a following letter or digit such as "e" would be read as part of the escape.
    const struct {
        const char* name;
        int codeSet;
        std::string text;
        int result;
        std::string fixed;
        // Rows that leave this out expect repaired data to be valid. The two Auto rows with too
        // many letters override it, since 61 or 80 letters still exceed libzint's limit; 80 digits
        // fit because set C packs them in pairs.
        int fixedResult = ValidationResult::Valid;  // Validate() after Fix()
    } cases[] = {
        {"default", kAuto, "1234567890", ValidationResult::Valid, "1234567890"},
        {"empty Auto", kAuto, "", ValidationResult::Valid, ""},
        {"empty A", kA, "", ValidationResult::Valid, ""},
        {"empty C", kC, "", ValidationResult::Valid, ""},
        {"odd set C", kC, "12345", ValidationResult::InvalidDataFormat, "1234"},
        {"letter in set C", kC, "12a34", ValidationResult::IncorrectSymbols, "1234"},
        {"lower case in set A", kA, "abcDEF", ValidationResult::IncorrectSymbols, "DEF"},
        {"tab in set A", kA, "A" + tab + "B", ValidationResult::Valid, "A" + tab + "B"},
        {"control bytes in set A", kA, controls, ValidationResult::Valid, controls},
        {"tab in set B", kB, "A" + tab + "B", ValidationResult::IncorrectSymbols, "AB"},
        {"tab in Auto", kAuto, "A" + tab + "B", ValidationResult::IncorrectSymbols, "AB"},
        {"delete in set B", kB, "a\x7F", ValidationResult::Valid, "a\x7F"},
        {"80 bytes", kB, std::string(80, 'x'), ValidationResult::Valid, std::string(80, 'x')},
        {"81 bytes", kB, std::string(81, 'x'), ValidationResult::TooMuchData, std::string(80, 'x')},
        // libzint takes at most 60 symbol characters, fewer than the 80 bytes the repair keeps.
        {"60 letters in Auto", kAuto, std::string(60, 'x'), ValidationResult::Valid, std::string(60, 'x')},
        {"61 letters in Auto", kAuto, std::string(61, 'x'), ValidationResult::TooMuchData, std::string(61, 'x'),
         ValidationResult::TooMuchData},
        {"81 bytes in Auto", kAuto, std::string(81, 'x'), ValidationResult::TooMuchData, std::string(80, 'x'),
         ValidationResult::TooMuchData},
        {"80 digits in Auto", kAuto, std::string(80, '5'), ValidationResult::Valid, std::string(80, '5')},
        {"81 bytes, one invalid", kB, std::string(80, 'x') + "\n", ValidationResult::IncorrectSymbols,
         std::string(80, 'x')},
        {"81 digits in set C", kC, std::string(81, '7'), ValidationResult::TooMuchData, std::string(80, '7')},
        {"UTF-8 in Auto", kAuto, "Gr\xC3\xBC\xC3\x9F" "e", ValidationResult::IncorrectSymbols, "Gre"},
        {"UTF-8 in set A", kA, "\xC3\x84" "B", ValidationResult::IncorrectSymbols, "B"},
        {"UTF-8 in set C", kC, "1\xC2\xB2" "3", ValidationResult::IncorrectSymbols, "13"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Code128Generator g;
        g.setCodeSet(c.codeSet);
        g.setMainText(c.text);
        EXPECT_EQ(g.Validate(), c.result);
        EXPECT_EQ(g.fixedMainText(), c.fixed);
        EXPECT_EQ(g.simpleText(), c.fixed);
        // Reading the repaired text must leave the stored text alone; only Fix() writes it back.
        EXPECT_EQ(g.mainText(), c.text);
        g.Fix();
        EXPECT_EQ(g.mainText(), c.fixed);
        EXPECT_EQ(g.Validate(), c.fixedResult);
        g.Fix();
        EXPECT_EQ(g.mainText(), c.fixed);
    }
}

TEST(Code128Generator, OwnEncoderWritesStartDataCheckAndStop)
{
    const Code128Generator g;
    // The check is the start value plus each value times its position, modulo 103. In set C, 105 +
    // 12 + 68 + 168 + 312 + 450 = 1115, which leaves 85. Start, data and check characters take 11
    // modules each and the stop 13, so five pairs give 7 * 11 + 13 = 90, ten single characters 145
    // and empty data 35.
    const struct {
        const char* name;
        eCODE128 start;
        std::string text;
        int check;
        size_t modules;
    } cases[] = {
        {"set C", eCODE128::START_C, "1234567890", 85, 90},
        {"set B", eCODE128::START_B, "1234567890", 33, 145},
        {"set A", eCODE128::START_A, "1234567890", 32, 145},
        {"empty A", eCODE128::START_A, "", 0, 35},
        {"empty B", eCODE128::START_B, "", 1, 35},
        {"empty C", eCODE128::START_C, "", 2, 35},
        {"set A control byte", eCODE128::START_A, "\x01", (103 + 65) % 103, 46},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(g.crc(c.start, c.text), c.check);
        const std::string row = modules(g.encodeLines(c.start, c.text));
        // Must stop the test on a mismatch: on a row shorter than 24 modules the subtraction below
        // would wrap around and substr would throw.
        ASSERT_EQ(row.size(), c.modules);
        EXPECT_EQ(row.substr(0, 11), Pattern::g_Code128Pattern[static_cast<int>(c.start)]);
        // The check character sits just before the 13 modules of the stop, so it begins 13 + 11 =
        // 24 from the end.
        EXPECT_EQ(row.substr(row.size() - 24, 11), Pattern::g_Code128Pattern[c.check]);
        EXPECT_EQ(row.substr(row.size() - 13), "1100011101011");
    }
}

TEST(Code128Generator, FixedSetsAndEmptyDataUseTheOwnEncoder)
{
    // The start pattern and the width together show which set was used: 105 starts C, 104 B and
    // 103 A. Auto falls back to an empty set B symbol when nothing is left after repair, as with a
    // lone UTF-8 letter. With ten digits libzint picks set C and reaches the same 90 modules as
    // the own encoder.
    const struct {
        const char* name;
        int codeSet;
        std::string text;
        std::string start;
        int width;
    } cases[] = {
        {"set C", kC, "1234567890", Pattern::g_Code128Pattern[105], 90},
        {"set B", kB, "1234567890", Pattern::g_Code128Pattern[104], 145},
        {"set A", kA, "1234567890", Pattern::g_Code128Pattern[103], 145},
        {"empty Auto starts B", kAuto, "", Pattern::g_Code128Pattern[104], 35},
        {"Auto drops UTF-8 to nothing", kAuto, "\xC3\xA9", Pattern::g_Code128Pattern[104], 35},
        {"Auto with data goes to libzint", kAuto, "1234567890", Pattern::g_Code128Pattern[105], 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Code128Generator g;
        g.setCodeSet(c.codeSet);
        g.setMainText(c.text);
        const BarcodeData data = g.make();
        EXPECT_EQ(data.error, 0);
        ASSERT_EQ(data.rows, 1);
        EXPECT_EQ(data.width, c.width);
        EXPECT_EQ(modules(data.lines.at(0)).substr(0, 11), c.start);
    }
}

TEST(Code128Generator, ValuesFollowTheColumnOfTheCodeSet)
{
    const Code128Generator g;
    // Here 0, 1 and 2 stand for sets A, B and C. Sets A and B subtract 32 from printable
    // characters, so "_" (95) gives 63; control bytes in set A add 64 instead, so 0x1F gives 95.
    const struct { std::string text; int set; int value; } cases[] = {
        {" ", 0, 0}, {"_", 0, 63}, {std::string(1, '\0'), 0, 64}, {"\x1F", 0, 95},
        {" ", 1, 0}, {"`", 1, 64}, {"\x7F", 1, 95}, {"00", 2, 0}, {"42", 2, 42}, {"99", 2, 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        size_t pos = 0;
        EXPECT_EQ(g.fromAllSetToChar(c.text, c.set, pos), c.value);
        // pos is left on the last character read: set C consumes two digits and moves it by one,
        // the other sets do not move it.
        EXPECT_EQ(pos, c.set == 2 ? 1u : 0u);
    }
}
