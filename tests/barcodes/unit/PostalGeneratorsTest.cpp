/*
 * Checks the postal generators: shared defaults in one table, then validation and repair for each
 * symbology. The first test works through the IGenerator interface and casts to the options, while
 * the repair tables name the concrete type and hand their rows to a common check. A row holds the
 * input, the verdict on it as entered, and the repaired text. The symbologies differ mainly in
 * which lengths they accept, in what fills a gap and in whether a check digit is added, so the
 * tables sit close to those borders.
 */
#include "barcodes/IBarHeight.h"
#include "barcodes/IHumanReadableText.h"
#include "barcodes/ValidationResult.h"
#include "barcodes/generators/AustralianPostGenerator.h"
#include "barcodes/generators/RM4SCCGenerators.h"
#include "barcodes/generators/USPSGenerators.h"

#include "../common/RepairCheck.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace BarcodesLib;
using barcodestest::RepairCase;
using barcodestest::expectRepairs;

namespace {

std::string repeat(const std::string& part, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

} // namespace

TEST(PostalGenerators, StartWithTheirSamplesAndDefaults)
{
    // Held as shared_ptr to the interface so that different generator types fit in one table. The
    // ids are compared as text, since they also serve as keys that must not change unnoticed.
    const struct {
        std::shared_ptr<IGenerator> generator;
        std::string text;
        const char* id;
        const char* name;
        double lineWidth;
        double lineHeight;
    } cases[] = {
        {std::make_shared<AustralianPostGenerator>(), "56439111ABA 9", AustralianPostGenerator::uniqueId(),
         "australian-post", 0.5, 5.0},
        {std::make_shared<RM4SCCRoyalMailGenerator>(), "BX11LT1A", RM4SCCRoyalMailGenerator::uniqueId(), "royalmail",
         0.54, 5.1},
        {std::make_shared<RM4SCCKlantIndexGenerator>(), "BX11LT1A", RM4SCCKlantIndexGenerator::uniqueId(), "kix", 0.54,
         5.1},
        {std::make_shared<USPSOneCodeGenerator>(), "1234567890123456789012345678901", USPSOneCodeGenerator::uniqueId(),
         "onecode", 0.43, 3.42},
        {std::make_shared<USPSPlanetGenerator>(), "123456789014", USPSPlanetGenerator::uniqueId(), "planet", 0.508,
         3.175},
        {std::make_shared<USPSPostnetGenerator>(), "123456789014", USPSPostnetGenerator::uniqueId(), "postnet", 0.508,
         3.175},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.id, c.name);
        // Casting to a reference throws when the interface is missing, so the test fails instead
        // of using a null pointer.
        EXPECT_EQ(dynamic_cast<IMainText&>(*c.generator).mainText(), c.text);
        EXPECT_EQ(c.generator->Validate(), ValidationResult::Valid);
        auto& height = dynamic_cast<IBarHeight&>(*c.generator);
        EXPECT_TRUE(height.autoBarHeight());
        EXPECT_EQ(height.barHeight(), c.lineHeight);
        // The whole symbol is as high as its bars, which fits the missing text interface checked
        // below.
        EXPECT_EQ(c.generator->size(nullptr).height, c.lineHeight);
        EXPECT_EQ(dynamic_cast<IGenerator1D&>(*c.generator).widthAdjustment(), 0);
        EXPECT_EQ(dynamic_cast<IHumanReadableText*>(c.generator.get()), nullptr);
    }
    EXPECT_STREQ(AustralianPostGenerator::uniqueName(), "Australian Post");
    EXPECT_STREQ(RM4SCCRoyalMailGenerator::uniqueName(), "Royal Mail (RM4SCC)");
    EXPECT_STREQ(RM4SCCKlantIndexGenerator::uniqueName(), "KIX Code");
    EXPECT_STREQ(USPSOneCodeGenerator::uniqueName(), "USPS OneCode");
    EXPECT_STREQ(USPSPlanetGenerator::uniqueName(), "USPS Planet");
    EXPECT_STREQ(USPSPostnetGenerator::uniqueName(), "USPS Postnet");
    // These two start with the same text and sizes, so their symbology numbers must tell them
    // apart.
    EXPECT_EQ(RM4SCCRoyalMailGenerator().symbology(), 70);
    EXPECT_EQ(RM4SCCKlantIndexGenerator().symbology(), 90);
}

TEST(AustralianPostGenerator, ValidatesInOrderAndRepairsToAnAcceptedLength)
{
    // Valid lengths are 8, 13, 16, 18 and 23: an identifier of eight digits, then customer data.
    // The valid rows of 16 and 23 hold digits only. Repair moves up to the next length, filling 13
    // with spaces and the digit-only lengths with zeros: 12345678AB gains three spaces, but
    // 12345678ABCDEF has 14 characters, goes to 16 and has its letters give way to eight zeros. In
    // 1234567A12345 the A is dropped, and the twelve digits left gain one space. Anything beyond
    // 23 is cut.
    const RepairCase cases[] = {
        {"56439111ABA 9", ValidationResult::Valid, "56439111ABA 9"},
        {"12345678", ValidationResult::Valid, "12345678"},
        {"12345678ab #z", ValidationResult::Valid, "12345678ab #z"},
        {"1234567812345678", ValidationResult::Valid, "1234567812345678"},
        {"12345678ABCDEabcde", ValidationResult::Valid, "12345678ABCDEabcde"},
        {"12345678123456781234567", ValidationResult::Valid, "12345678123456781234567"},
        {"1234567", ValidationResult::NotEnoughData, "12345670"},
        {"", ValidationResult::NotEnoughData, "00000000"},
        {"123", ValidationResult::NotEnoughData, "12300000"},
        {"1234567A", ValidationResult::IncorrectSymbols, "12345670"},
        {"12345678AB", ValidationResult::NotEnoughData, "12345678AB   "},
        // The character set is tested before the length.
        {"12345678!", ValidationResult::IncorrectSymbols, "12345678"},
        {"12345678ABCDEF", ValidationResult::NotEnoughData, "1234567800000000"},
        {"123456781234567A", ValidationResult::IncorrectSymbols, "1234567812345670"},
        {"12345678ABCDEabcdeX", ValidationResult::NotEnoughData, "12345678000000000000000"},
        {"12345678" + repeat("A", 16), ValidationResult::TooMuchData, "12345678000000000000000"},
        {repeat("1234567890", 3), ValidationResult::TooMuchData, "12345678901234567890123"},
        // The identifier takes digits only: what follows a dropped character never moves into it.
        {"12A45678BC", ValidationResult::IncorrectSymbols, "12456780"},
        {"1234567A12345", ValidationResult::IncorrectSymbols, "123456712345 "},
        {"\xC3\xA9" "12345678", ValidationResult::IncorrectSymbols, "12345678"},
    };
    for (const auto& c : cases)
        expectRepairs<AustralianPostGenerator>(c);
}

TEST(RM4SCCGenerators, ValidateTheSetAndLibzintsLengths)
{
    // Lower-case letters are dropped, not upper-cased, so bx11 leaves 11, and a space goes the
    // same way. When nothing remains, a single 0 keeps the text encodable.
    const RepairCase royalMail[] = {
        {"BX11LT1A", ValidationResult::Valid, "BX11LT1A"},
        {"bx11", ValidationResult::IncorrectSymbols, "11"},
        {"", ValidationResult::NotEnoughData, "0"},
        {"bx", ValidationResult::IncorrectSymbols, "0"},
        {"SN34 RD1A", ValidationResult::IncorrectSymbols, "SN34RD1A"},
        {repeat("A", 50), ValidationResult::Valid, repeat("A", 50)},
    };
    for (const auto& c : royalMail)
        expectRepairs<RM4SCCRoyalMailGenerator>(c);
    // The second row has exactly 18 characters, the longest that is still valid here.
    const RepairCase kix[] = {
        {"BX11LT1A", ValidationResult::Valid, "BX11LT1A"},
        {"2500GG30250B123456", ValidationResult::Valid, "2500GG30250B123456"},
        {"bx11", ValidationResult::IncorrectSymbols, "11"},
        {"", ValidationResult::NotEnoughData, "0"},
    };
    for (const auto& c : kix)
        expectRepairs<RM4SCCKlantIndexGenerator>(c);

    // Above libzint's limits nothing is drawn, so the data is not valid either.
    const struct { std::shared_ptr<IGenerator> generator; size_t limit; } limits[] = {
        {std::make_shared<RM4SCCRoyalMailGenerator>(), 50},
        {std::make_shared<RM4SCCKlantIndexGenerator>(), 18},
    };
    // Both sides of each limit are tried. Repair does not shorten such text: 51 or 19 letters come
    // back unchanged, so the verdict stays TooMuchData until the text itself is shortened.
    for (const auto& l : limits) {
        SCOPED_TRACE(l.limit);
        auto& text = dynamic_cast<IMainText&>(*l.generator);
        text.setMainText(std::string(l.limit, 'A'));
        EXPECT_EQ(l.generator->Validate(), ValidationResult::Valid);
        text.setMainText(std::string(l.limit + 1, 'A'));
        EXPECT_EQ(l.generator->Validate(), ValidationResult::TooMuchData);
        EXPECT_EQ(text.fixedMainText(), std::string(l.limit + 1, 'A'));
        // 30 bar widths by the bar height for a symbol that does not encode.
        EXPECT_NEAR(l.generator->size(nullptr).width, 30 * 0.54, 1e-9);
    }
}

TEST(USPSOneCodeGenerator, ValidatesAndRepairsTrackingAndRoutingCode)
{
    // Twenty tracking digits are a complete text on their own; the rows append routing codes to
    // them.
    const std::string d20 = "01234567890123456789";
    // A routing code has 0, 5, 9 or 11 digits, giving totals of 20, 25, 29 and 31. Repair pads
    // with zeros to the next total or cuts to 31, so two routing digits 12 become 12000. The
    // second tracking digit may not exceed 4: 19 at the start becomes 14. Length is judged before
    // that digit, so the short text 19 reports NotEnoughData.
    const RepairCase cases[] = {
        {"1234567890123456789012345678901", ValidationResult::Valid, "1234567890123456789012345678901"},
        {d20, ValidationResult::Valid, d20},
        {d20 + "12345", ValidationResult::Valid, d20 + "12345"},
        {d20 + "123456789", ValidationResult::Valid, d20 + "123456789"},
        {"19345678901234567890", ValidationResult::IncorrectSymbols, "14345678901234567890"},
        {"19", ValidationResult::NotEnoughData, "14000000000000000000"},
        {"", ValidationResult::NotEnoughData, "00000000000000000000"},
        {d20 + "12", ValidationResult::NotEnoughData, d20 + "12000"},
        {d20 + "123456", ValidationResult::NotEnoughData, d20 + "123456000"},
        {d20 + "1234567890", ValidationResult::NotEnoughData, d20 + "12345678900"},
        {d20 + "123456789012", ValidationResult::TooMuchData, d20 + "12345678901"},
        {"0123-4567", ValidationResult::IncorrectSymbols, "01234567000000000000"},
    };
    for (const auto& c : cases)
        expectRepairs<USPSOneCodeGenerator>(c);
}

TEST(USPSPlanetGenerator, ValidatesTheCheckDigitAndRepairsWithIt)
{
    // Eleven or 13 digits are valid without a check digit, 12 or 14 with a correct one. It brings
    // the digit sum to a multiple of ten: 12345678901 sums to 46, so 4 follows. Repair adds it
    // even to valid input that lacks it. Short data is zero-padded to 11 first, so 12345 sums to
    // 15 and ends in 5. Fifteen digits are cut to 13, whose sum 51 calls for 9.
    const RepairCase cases[] = {
        {"123456789014", ValidationResult::Valid, "123456789014"},
        {"12345678901", ValidationResult::Valid, "123456789014"},
        {"1234567890123", ValidationResult::Valid, "12345678901239"},
        {"12345678901239", ValidationResult::Valid, "12345678901239"},
        {"12345678901236", ValidationResult::InvalidCheckDigit, "12345678901239"},
        {"123456789015", ValidationResult::InvalidCheckDigit, "123456789014"},
        {"12345", ValidationResult::NotEnoughData, "123450000005"},
        {"", ValidationResult::NotEnoughData, "000000000000"},
        {"123456789012345", ValidationResult::TooMuchData, "12345678901239"},
        {"1234567890a", ValidationResult::IncorrectSymbols, "123456789005"},
    };
    for (const auto& c : cases)
        expectRepairs<USPSPlanetGenerator>(c);
}

TEST(USPSPostnetGenerator, ValidatesTheCheckDigitAndRepairsWithIt)
{
    // The same digit sum rule applies to 5, 9 or 11 data digits. Length decides how the last digit
    // is read: 123456 counts as 12345 plus check digit 6, but the sum 15 calls for 5. Seven digits
    // are padded to nine, sum 28, and get a 2: 1234567002. Thirteen digits are cut to eleven
    // before the check digit is added, and empty text becomes five zeros with check digit 0.
    const RepairCase cases[] = {
        {"12345", ValidationResult::Valid, "123455"},
        {"123455", ValidationResult::Valid, "123455"},
        {"123456", ValidationResult::InvalidCheckDigit, "123455"},
        {"123456789", ValidationResult::Valid, "1234567895"},
        {"12345678901", ValidationResult::Valid, "123456789014"},
        {"123456789014", ValidationResult::Valid, "123456789014"},
        {"1234567", ValidationResult::NotEnoughData, "1234567002"},
        {"12345678", ValidationResult::NotEnoughData, "1234567804"},
        {"1234567890123", ValidationResult::TooMuchData, "123456789014"},
        {"12-345", ValidationResult::IncorrectSymbols, "123455"},
        {"", ValidationResult::NotEnoughData, "000000"},
    };
    for (const auto& c : cases)
        expectRepairs<USPSPostnetGenerator>(c);
}
