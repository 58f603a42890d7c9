/*
 * Checks two generators with opposite ideas of repair: Pharmacode treats its text as a number
 * within a range, BC412 as a string over an alphabet with a length range. Both run their tables
 * through one template, which first applies the shared repair checks and then looks at the text
 * line and at the stored result. Symbols are judged before range or length in both.
 */
#include "barcodes/ValidationResult.h"
#include "barcodes/generators/BC412Generator.h"
#include "barcodes/generators/PharmacodeGenerator.h"

#include "../common/RepairCheck.h"

#include <gtest/gtest.h>

#include <string>

using namespace BarcodesLib;

namespace {

// The text line shows the repaired data, and what Fix stores validates.
template <class G>
void expectRepairsShown(const barcodestest::RepairCase& c)
{
    barcodestest::expectRepairs<G>(c);
    G g;
    g.setMainText(c.text);
    // Read before Fix(), while the stored text is still the raw input, so the repair must happen
    // on reading.
    EXPECT_EQ(g.simpleText(), c.fixed);
    g.Fix();
    EXPECT_EQ(g.Validate(), ValidationResult::Valid);
}

} // namespace

TEST(PharmacodeGenerator, StartsWithItsSampleAndDefaults)
{
    PharmacodeGenerator g;
    EXPECT_EQ(g.mainText(), "123456");
    EXPECT_EQ(g.simpleText(), "123456");
    EXPECT_EQ(g.lineWidth(), 0.5);
    EXPECT_EQ(g.lineHeight(), 8.0);
    EXPECT_EQ(g.humanReadableTextSize(), 8);
    EXPECT_EQ(g.Validate(), ValidationResult::Valid);
    EXPECT_STREQ(PharmacodeGenerator::uniqueId(), "pharmacode");
    EXPECT_STREQ(PharmacodeGenerator::uniqueName(), "Pharmacode");
    // The custom height keeps the mix-in's 1 to 100 mm clamp, not the declared 6.6 to 99.
    g.setAutoBarHeight(false);
    g.setBarHeight(3);
    EXPECT_EQ(g.lineHeight(), 3);
}

TEST(PharmacodeGenerator, ValidatesTheRangeAndRepairsIntoIt)
{
    // Digits are kept and read as a number, then limited to 3 to 131070, which is why 00042 loses
    // its zeros and -5 becomes 5. Text without digits ends at the lower limit, 3.
    const barcodestest::RepairCase cases[] = {
        {"3", ValidationResult::Valid, "3"},
        {"131070", ValidationResult::Valid, "131070"},
        {"123456", ValidationResult::Valid, "123456"},
        {"00042", ValidationResult::Valid, "42"},
        {"2", ValidationResult::NotEnoughData, "3"},
        {"1", ValidationResult::NotEnoughData, "3"},
        {"0", ValidationResult::NotEnoughData, "3"},
        {"", ValidationResult::NotEnoughData, "3"},
        {"131071", ValidationResult::TooMuchData, "131070"},
        // Above the int range a number reads as INT_MAX.
        {"99999999999", ValidationResult::TooMuchData, "131070"},
        {"12 34", ValidationResult::IncorrectSymbols, "1234"},
        {"-5", ValidationResult::IncorrectSymbols, "5"},
        {"x", ValidationResult::IncorrectSymbols, "3"},
    };
    for (const auto& c : cases)
        expectRepairsShown<PharmacodeGenerator>(c);
}

TEST(BC412Generator, StartsWithItsSampleAndDefaults)
{
    BC412Generator g;
    EXPECT_EQ(g.mainText(), "12345678");
    EXPECT_EQ(g.simpleText(), "12345678");
    EXPECT_EQ(g.lineWidth(), 0.111);
    EXPECT_EQ(g.lineHeight(), 2.0);
    EXPECT_EQ(g.humanReadableTextSize(), 4);
    EXPECT_EQ(g.Validate(), ValidationResult::Valid);
    EXPECT_STREQ(BC412Generator::uniqueId(), "bc412");
    EXPECT_STREQ(BC412Generator::uniqueName(), "BC412");
    // There are 35 characters: the letter O is absent, which the repairs below turn into zero.
    EXPECT_EQ(BC412Generator::alphabet(), "0123456789ABCDEFGHIJKLMNPQRSTUVWXYZ");
}

TEST(BC412Generator, ValidatesTheAlphabetFirstAndRepairsIntoIt)
{
    // Repair upper-cases, turns O into 0, drops what is still outside the alphabet, then pads with
    // zeros on the left to 7 or cuts to 18: ab-12 becomes AB12, then 000AB12. Lower case is
    // repaired but not valid. The split literal keeps A to F from joining the hex escape before
    // it, and the explicit length 8 keeps the text from ending at its zero byte.
    const barcodestest::RepairCase cases[] = {
        {"12345678", ValidationResult::Valid, "12345678"},
        {"ABC1234", ValidationResult::Valid, "ABC1234"},
        {"0123456789ABCDEFGH", ValidationResult::Valid, "0123456789ABCDEFGH"},
        {"abc1234", ValidationResult::IncorrectSymbols, "ABC1234"},
        {"BOX1234", ValidationResult::IncorrectSymbols, "B0X1234"},
        {"box1234", ValidationResult::IncorrectSymbols, "B0X1234"},
        {"A1", ValidationResult::NotEnoughData, "00000A1"},
        {"ab-12", ValidationResult::IncorrectSymbols, "000AB12"},
        {"", ValidationResult::NotEnoughData, "0000000"},
        {"0123456789ABCDEFGHJ", ValidationResult::TooMuchData, "0123456789ABCDEFGH"},
        // Bytes of 128 and above are no letters: dropped, never upper-cased.
        {"\xC3\xA9\xE1\xFF" "ABCDEFG", ValidationResult::IncorrectSymbols, "ABCDEFG"},
        {std::string("ABC\0DEFG", 8), ValidationResult::IncorrectSymbols, "ABCDEFG"},
    };
    for (const auto& c : cases)
        expectRepairsShown<BC412Generator>(c);
}
