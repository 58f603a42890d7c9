/*
 * Runs the five DataBar GTIN generators through shared checks, driven mostly by a table with one
 * row per generator. A row's factory builds a fresh object, so text set in one case cannot leak
 * into the next. The tests cover the state after construction, the verdict of Validate() beside
 * the repair shown by fixedMainText(), the crc() calculation and the symbol built by make().
 * DataBar Limited has its own expected columns, because it takes 0 or 1 as first digit and refuses
 * 2.
 */
#include "barcodes/gs1/DataBarGTINGenerators.h"

#include "barcodes/IBarHeight.h"
#include "barcodes/IGS1Data.h"
#include "barcodes/ILightMarginIndicator.h"
#include "barcodes/ISimpleText.h"
#include "barcodes/ValidationResult.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>

using namespace BarcodesLib;

namespace {

struct Kind
{
    const char* name;
    // Returns the common base class, so one loop body can drive the five concrete types.
    std::function<std::shared_ptr<DataBarGTINGenerator>()> create;
    const char* id;
    const char* displayName;
    const char* sample;
    double textSize;
    double barsHeight;  // 0: no bar height option
    // Picks the limitedResult and limitedFixed columns in ValidateAndFixTheGTIN.
    bool limited;
};

// The row order is tied to the statics array in the first test, which is read with the same index.
const Kind kKinds[] = {
    {"omni", [] { return std::make_shared<DataBarOmniGenerator>(); }, "databar-omnidirectional",
     "DataBar Omnidirectional", "12345678901231", 8, 8.382, false},
    {"truncated", [] { return std::make_shared<DataBarTruncatedGenerator>(); }, "databar-truncated",
     "DataBar Truncated", "12345678901231", 8, 3.302, false},
    {"stacked", [] { return std::make_shared<DataBarStackedGenerator>(); }, "databar-stacked", "DataBar Stacked",
     "12345678901231", 4, 0, false},
    {"omni stacked", [] { return std::make_shared<DataBarOmniStackedGenerator>(); },
     "databar-stacked-omnidirectional", "DataBar Stacked Omnidirectional", "12345678901231", 8, 17.526, false},
    {"limited", [] { return std::make_shared<DataBarLimitedGenerator>(); }, "databar-limited", "DataBar Limited",
     "01234567890128", 8, 2.54, true},
};

} // namespace

TEST(DataBarGTINGenerators, StartWithTheirSamplesAndDefaults)
{
    // The ids and names are static, so they cannot be reached through create(). A row added to
    // kKinds alone would make statics[i] read past the end of this array.
    const struct { const char* id; const char* name; } statics[] = {
        {DataBarOmniGenerator::uniqueId(), DataBarOmniGenerator::uniqueName()},
        {DataBarTruncatedGenerator::uniqueId(), DataBarTruncatedGenerator::uniqueName()},
        {DataBarStackedGenerator::uniqueId(), DataBarStackedGenerator::uniqueName()},
        {DataBarOmniStackedGenerator::uniqueId(), DataBarOmniStackedGenerator::uniqueName()},
        {DataBarLimitedGenerator::uniqueId(), DataBarLimitedGenerator::uniqueName()},
    };
    for (size_t i = 0; i < std::size(kKinds); ++i) {
        const Kind& k = kKinds[i];
        SCOPED_TRACE(k.name);
        const auto g = k.create();
        EXPECT_STREQ(statics[i].id, k.id);
        EXPECT_STREQ(statics[i].name, k.displayName);
        EXPECT_EQ(g->mainText(), k.sample);
        EXPECT_EQ(g->fixedMainText(), k.sample);
        EXPECT_EQ(g->simpleText(), k.sample);
        EXPECT_EQ(g->Validate(), ValidationResult::Valid);
        EXPECT_EQ(g->humanReadableTextSize(), k.textSize);
        EXPECT_EQ(g->humanReadableTextFontFamily(), "Barcode_OCRB");
        EXPECT_TRUE(g->simpleTextBelow());
        EXPECT_EQ(g->widthAdjustment(), 0);

        // The casts start from the root interface, so they test what the object really implements
        // and not what its declared type promises.
        IGenerator* p = g.get();
        auto* barHeight = dynamic_cast<BarHeight*>(p);
        EXPECT_EQ(barHeight != nullptr, k.barsHeight != 0);
        EXPECT_EQ(dynamic_cast<IBarHeight*>(p) != nullptr, k.barsHeight != 0);
        // The stacked kind has no bar height, so the pointer is null there and must not be
        // followed.
        if (barHeight) {
            EXPECT_EQ(barHeight->lineWidth(), 0.254);
            EXPECT_EQ(barHeight->lineHeight(), k.barsHeight);
            EXPECT_TRUE(barHeight->autoBarHeight());
        }
        EXPECT_NE(dynamic_cast<IMainText*>(p), nullptr);
        EXPECT_NE(dynamic_cast<IFix*>(p), nullptr);
        EXPECT_NE(dynamic_cast<IGenerator1D*>(p), nullptr);
        EXPECT_NE(dynamic_cast<ISimpleText*>(p), nullptr);
        EXPECT_EQ(dynamic_cast<IGS1Data*>(p), nullptr);
        EXPECT_EQ(dynamic_cast<ILightMarginIndicator*>(p), nullptr);
    }
}

TEST(DataBarGTINGenerators, ValidateAndFixTheGTIN)
{
    // A 13-digit text counts as a GTIN still lacking its check digit and is valid. The weights run
    // 3, 1, 3 from the left: 1234567890123 gives 3 * 29 + 22 = 109, so the digit is 1. Shorter
    // texts are filled with zeros on the right: 123 becomes 1230000000000, sum 14, check digit 6.
    // For DataBar Limited a leading 2 is replaced by 0 before the check digit is worked out, so
    // 2123456789012 ends as 01234567890128.
    const struct {
        std::string text;
        int result;
        const char* fixed;
        int limitedResult;
        const char* limitedFixed;
    } cases[] = {
        {"12345678901231", 0, "12345678901231", 0, "12345678901231"},
        {"1234567890123", 0, "12345678901231", 0, "12345678901231"},
        {"12345678901234", 2, "12345678901231", 2, "12345678901231"},
        {"123", 1, "12300000000006", 1, "12300000000006"},
        {"", 1, "00000000000000", 1, "0000000000000"},
        {"123456789012345", 3, "12345678901231", 3, "12345678901231"},
        {"12a45678901231", 4, "12456789012317", 4, "12456789012317"},
        // Non-digits win over the length tests; bytes above 127 are no digits.
        {"12345678901231x", 4, "12345678901231", 4, "12345678901231"},
        {"\xD9\xA1" "234567890123", 4, "23456789012306", 4, "03456789012302"},
        {"abc", 4, "00000000000000", 4, "0000000000000"},
        // The first-digit rule of DataBar Limited comes after the length tests.
        {"2123456789012", 0, "21234567890122", 4, "01234567890128"},
        {"21234567890122", 0, "21234567890122", 4, "01234567890128"},
        {"212345678901", 1, "21234567890108", 1, "01234567890104"},
        {"21234567890120", 2, "21234567890122", 4, "01234567890128"},
        {"1123456789012", 0, "11234567890125", 0, "11234567890125"},
        {"00000000000000", 0, "00000000000000", 0, "00000000000000"},
    };
    for (const Kind& k : kKinds) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(k.name) + " '" + c.text + "'");
            // A new generator per case keeps the result independent of the case before.
            const auto g = k.create();
            g->setMainText(c.text);
            const int expected = k.limited ? c.limitedResult : c.result;
            const std::string fixed = k.limited ? c.limitedFixed : c.fixed;
            EXPECT_EQ(g->Validate(), expected);
            EXPECT_EQ(g->fixedMainText(), fixed);
            EXPECT_EQ(g->simpleText(), fixed);
            EXPECT_EQ(g->mainText(), c.text);
            // fixedMainText() merely previews the repair, so mainText() is still the raw input up
            // to this call. Fix() then stores that preview, and the stored text has to pass
            // Validate().
            g->Fix();
            EXPECT_EQ(g->mainText(), fixed);
            EXPECT_EQ(g->Validate(), ValidationResult::Valid);
            // DataBar Limited's 13 zeros are a GTIN without its check digit, repaired to 14.
            EXPECT_EQ(g->fixedMainText(), fixed.size() == 13 ? fixed + "0" : fixed);
        }
    }
}

TEST(DataBarGTINGenerators, CheckDigitOfTheFirstThirteenDigits)
{
    // One kind is enough here, and crc() needs no text set on the generator, since it works on its
    // argument.
    DataBarOmniGenerator g;
    char check = 'x';
    EXPECT_EQ(g.crc("12345678901231", &check), ValidationResult::Valid);
    EXPECT_EQ(check, '1');
    // Unlike Validate(), crc() does not accept these 13 digits as complete, yet it still reports
    // the digit that belongs after them.
    EXPECT_EQ(g.crc("1234567890123", &check), ValidationResult::InvalidCheckDigit);
    EXPECT_EQ(check, '1');
    // The output pointer is optional. The sum is 3 * 37 + 33 = 144, so the last digit must be 6.
    EXPECT_EQ(g.crc("98898765432106", nullptr), ValidationResult::Valid);
    EXPECT_EQ(g.crc("0000000000000", &check), ValidationResult::Valid);
    EXPECT_EQ(check, '0');
    // The output is written for empty input too, here with 0.
    EXPECT_EQ(g.crc("", &check), ValidationResult::InvalidCheckDigit);
    EXPECT_EQ(check, '0');
}

TEST(DataBarGTINGenerators, EncodeTheFirstThirteenRepairedDigits)
{
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        const auto g = k.create();
        const BarcodeData sample = g->make();
        EXPECT_EQ(sample.error, 0);
        EXPECT_GT(sample.width, 0);
        // The samples end in 1 or 8, so a 9 is wrong for each row. The text is not repaired by
        // Fix() here, so make() has to do it on its own.
        g->setMainText(std::string(k.sample).substr(0, 13) + "9");  // a wrong check digit, repaired
        const BarcodeData repaired = g->make();
        EXPECT_EQ(repaired.lines, sample.lines);
        EXPECT_EQ(g->make().lines, repaired.lines);  // nothing cached, the same each time
    }
    DataBarLimitedGenerator limited;
    limited.setMainText("");
    EXPECT_EQ(limited.make().error, 0);  // 13 zeros
}
