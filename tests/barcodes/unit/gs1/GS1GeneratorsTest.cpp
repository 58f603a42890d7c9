/*
 * Checks the GS1-128 and GS1 DataMatrix generators, which take a list of GS1 elements instead of
 * one text. Validate() first tests the elements against the GS1 table and then tries to encode
 * them with libzint, so a list can pass the table and still be refused. Further tests cover repair
 * by Fix(), the printed size of the matrix symbol and a sweep that encodes values for each row of
 * the table. Status is kept in the elements themselves and stays as it was until the next
 * Validate().
 */
#include "barcodes/gs1/GS1_128Generator.h"
#include "barcodes/gs1/GS1_DataMatrixGenerator.h"

#include "barcodes/IBarHeight.h"
#include "barcodes/IHumanReadableText.h"
#include "barcodes/ILightMarginIndicator.h"
#include "barcodes/IMainText.h"
#include "barcodes/ISimpleText.h"
#include "barcodes/ValidationResult.h"
#include "barcodes/gs1/GS1Table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace BarcodesLib;

namespace {

// Fields are status, AI and value. Both generators start with this one element.
const std::vector<GS1Item> kDefaultItems{{0, "01", "98898765432106"}};

// Compares status as well as AI and value, so a leftover error status counts as a difference. The
// size test comes first because the loop indexes both lists.
bool sameItems(const std::vector<GS1Item>& a, const std::vector<GS1Item>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].status != b[i].status || a[i].ai != b[i].ai || a[i].value != b[i].value)
            return false;
    }
    return true;
}

// A value of `length` characters of the item's set, its check digit included.
std::string fieldOf(const gs1::PatternItem& item, int length)
{
    // The digit 7 is in set 0, and the capital A is in both other sets.
    std::string field(static_cast<size_t>(length), item.charset == 0 ? '7' : 'A');
    // A one-item pattern makes fixByPattern() keep the leading digits and correct the last one:
    // fourteen 7s have the weighted sum 7 * 27 = 189 over the first thirteen, so the result ends
    // in 1. An empty field is left alone, because the repair would fill it.
    if (item.checkDigit && length > 0)
        return gs1::fixByPattern(field, {item});
    return field;
}

} // namespace

TEST(GS1_128Generator, StartsWithItsSampleAndDefaults)
{
    GS1_128Generator g;
    EXPECT_TRUE(sameItems(g.gs1Items(), kDefaultItems));
    EXPECT_EQ(g.simpleText(), "(01)98898765432106");
    EXPECT_EQ(g.fixedMainText(), "(01)98898765432106");
    EXPECT_EQ(g.Validate(), ValidationResult::Valid);
    EXPECT_EQ(g.lineWidth(), 0.254);
    EXPECT_EQ(g.lineHeight(), 8.0);
    EXPECT_EQ(g.humanReadableTextSize(), 7);
    EXPECT_EQ(g.humanReadableTextFontFamily(), "Barcode_OCRB");
    EXPECT_FALSE(g.lightMarginIndicator());
    EXPECT_TRUE(g.autoBarHeight());
    EXPECT_STREQ(GS1_128Generator::uniqueId(), "gs1-128");
    EXPECT_STREQ(GS1_128Generator::uniqueName(), "GS1-128");
    // The AI and value are 16 digits, which Code 128 packs as 8 pairs. Start, FNC1, 8 pairs and
    // the check symbol take 11 modules apiece and the stop takes 13: 11 * 11 + 13 = 134.
    EXPECT_EQ(g.make().width, 134);

    std::shared_ptr<IGenerator> p = std::make_shared<GS1_128Generator>();
    EXPECT_NE(dynamic_cast<IGS1Data*>(p.get()), nullptr);
    EXPECT_NE(dynamic_cast<IFix*>(p.get()), nullptr);
    EXPECT_NE(dynamic_cast<IBarHeight*>(p.get()), nullptr);
    EXPECT_NE(dynamic_cast<ILightMarginIndicator*>(p.get()), nullptr);
    EXPECT_NE(dynamic_cast<ISimpleText*>(p.get()), nullptr);
    EXPECT_NE(dynamic_cast<IGenerator1D*>(p.get()), nullptr);
    // The data are elements, so there is no plain main text to edit, unlike the DataBar GTIN
    // generators.
    EXPECT_EQ(dynamic_cast<IMainText*>(p.get()), nullptr);
    EXPECT_EQ(dynamic_cast<IGenerator2D*>(p.get()), nullptr);
}

TEST(GS1_DataMatrixGenerator, StartsWithItsSampleAndDefaults)
{
    GS1_DataMatrixGenerator g;
    EXPECT_TRUE(sameItems(g.gs1Items(), kDefaultItems));
    EXPECT_EQ(g.fixedMainText(), "(01)98898765432106");
    EXPECT_EQ(g.Validate(), ValidationResult::Valid);
    EXPECT_TRUE(g.automaticSetup());
    EXPECT_TRUE(g.squareSymbol());
    EXPECT_EQ(g.adjustSize(), 0);
    EXPECT_EQ(g.symbolWidth(), 10.0);
    EXPECT_STREQ(GS1_DataMatrixGenerator::uniqueId(), "gs1-datamatrix");
    EXPECT_STREQ(GS1_DataMatrixGenerator::uniqueName(), "GS1 DataMatrix");
    // The position in this list is the number given to setAdjustSize(), and the text reads rows by
    // columns. Counting from 0, 16x16 is 3 and 8x18 is 24, as used in
    // SizeFollowsTheSymbolAndTheOptions, so reordering the list would change what a stored number
    // means.
    EXPECT_EQ(g.adjustSizeValues(),
              "10x10,12x12,14x14,16x16,18x18,20x20,22x22,24x24,26x26,32x32,36x36,40x40,44x44,48x48,52x52,64x64,"
              "72x72,80x80,88x88,96x96,104x104,120x120,132x132,144x144,8x18,8x32,12x26,12x36,16x36,16x48");

    std::shared_ptr<IGenerator> p = std::make_shared<GS1_DataMatrixGenerator>();
    EXPECT_NE(dynamic_cast<IGS1Data*>(p.get()), nullptr);
    EXPECT_NE(dynamic_cast<IFix*>(p.get()), nullptr);
    EXPECT_NE(dynamic_cast<IGenerator2D*>(p.get()), nullptr);
    EXPECT_NE(dynamic_cast<IAdjustSize*>(p.get()), nullptr);
    EXPECT_NE(dynamic_cast<ISquareSymbol*>(p.get()), nullptr);
    EXPECT_EQ(dynamic_cast<IHumanReadableText*>(p.get()), nullptr);
    EXPECT_EQ(dynamic_cast<IGenerator1D*>(p.get()), nullptr);
}

TEST(GS1_DataMatrixGenerator, KeepsItsWidthForBadValues)
{
    GS1_DataMatrixGenerator g;
    // Zero, negative and non-finite widths are ignored and the former value stays. NaN needs its
    // own case because a plain test for "less than or equal to zero" is false for it.
    for (double bad : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
        g.setSymbolWidth(bad);
        EXPECT_EQ(g.symbolWidth(), 10.0);
    }
    g.setSymbolWidth(0.5);
    EXPECT_EQ(g.symbolWidth(), 0.5);
    g.setAdjustSize(-7);  // stored unchecked
    EXPECT_EQ(g.adjustSize(), -7);
    g.setAdjustSize(std::numeric_limits<int>::max());
    // The size number is ignored while the setup is automatic, so it has to be switched off for
    // make() to look at the huge value.
    g.setAutomaticSetup(false);
    EXPECT_EQ(g.adjustSize(), std::numeric_limits<int>::max());
    g.make();  // reaches libzint without overflowing the size number
}

TEST(GS1Generators, ValidateElementsThenTheTrialEncode)
{
    // The two result columns differ in the last row alone: 90 characters are too many for GS1-128
    // but fit a DataMatrix. An empty list and a list holding just an empty element are told apart,
    // with 1 and 4.
    const struct {
        const char* name;
        std::vector<GS1Item> items;
        int gs1128;
        int dataMatrix;
    } cases[] = {
        {"default", kDefaultItems, 0, 0},
        {"parentheses in a value", {{0, "10", "AB(1)"}}, 0, 0},
        {"three elements", {{0, "01", "98898765432106"}, {0, "10", "AB(1)"}, {0, "21", "x-7"}}, 0, 0},
        {"hyphenated date", {{0, "11", "2024-12-31"}}, 4, 4},
        {"unknown AI", {{0, "7", "X"}}, 11, 11},
        {"unknown AI after a good one", {{0, "10", "A"}, {0, "14", "123456"}}, 11, 11},
        {"bad check digit", {{0, "01", "98898765432107"}}, 2, 2},
        // libzint's lint findings are warnings.
        {"impossible date", {{0, "11", "241399"}}, 0, 0},
        {"empty list", {}, 1, 1},
        {"only empty elements", {{0, "", ""}}, 4, 4},
        // libzint refuses what the table accepts.
        {"AI 3956", {{0, "3956", "123456"}}, 4, 4},
        {"AI 8008 with 9 digits", {{0, "8008", "241231121"}}, 4, 4},
        {"AI 8008 with 11 digits", {{0, "8008", "24123112123"}}, 4, 4},
        {"90 characters of AI 91", {{0, "91", std::string(90, 'A')}}, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GS1_128Generator linear;
        linear.setGS1Items(c.items);
        EXPECT_EQ(linear.Validate(), c.gs1128);
        GS1_DataMatrixGenerator matrix;
        matrix.setGS1Items(c.items);
        EXPECT_EQ(matrix.Validate(), c.dataMatrix);
    }
}

TEST(GS1Generators, FixRepairsTheElements)
{
    GS1_128Generator g;
    // Three faulty elements: foreign characters, a missing digit and an unknown AI. Validate()
    // answers with the fault of the first.
    g.setGS1Items({{0, "11", "2024-12-31"}, {0, "01", "123456789012"}, {0, "7", "abc"}});
    EXPECT_EQ(g.Validate(), ValidationResult::IncorrectSymbols);
    // The hyphens are dropped and the first six of the remaining digits 20241231 are kept. The
    // twelve digits gain a zero in front and then the check digit 8. The element with the unknown
    // AI is left out of this text.
    EXPECT_EQ(g.fixedMainText(), "(11)202412(01)01234567890128");
    g.Fix();
    // A copy, so the later Validate() cannot change the statuses looked at here.
    const auto items = g.gs1Items();
    EXPECT_EQ(items[0].value, "202412");
    EXPECT_EQ(items[1].value, "01234567890128");
    // With no pattern to repair against, Fix() keeps the element and its value as they were.
    EXPECT_EQ(items[2].value, "abc");
    EXPECT_EQ(items[0].status, ValidationResult::IncorrectSymbols);  // stale until the next Validate
    // The first two elements are now good, so the unknown AI becomes the result.
    EXPECT_EQ(g.Validate(), ValidationResult::UnsupportedAppId);
    // The copied elements go back in with their old status, which must not influence the new
    // verdict.
    g.setGS1Items({items[0], items[1]});
    EXPECT_EQ(g.Validate(), ValidationResult::Valid);
}

TEST(GS1_DataMatrixGenerator, SizeFollowsTheSymbolAndTheOptions)
{
    // The sample needs 9 codewords, FNC1 and 8 digit pairs. That is one too many for 14x14, which
    // holds 8, so the automatic square is 16x16; among the rectangles 8x18 holds 5 and 8x32 holds
    // 10. A one-character batch needs 3 codewords and fits 8x18. The square option has no effect
    // on a fixed size.
    const struct {
        const char* name;
        std::vector<GS1Item> items;
        bool automatic;
        bool square;
        int index;
        double width;
        int columns;
        int rows;
        double height;
    } cases[] = {
        {"automatic square", kDefaultItems, true, true, 0, 10, 16, 16, 10},
        {"automatic rectangular", kDefaultItems, true, false, 0, 16, 32, 8, 4},
        {"fixed 8x18", {{0, "10", "1"}}, false, true, 24, 36, 18, 8, 16},
        {"fixed 16x16", kDefaultItems, false, false, 3, 20, 16, 16, 20},
        {"size ignored while automatic", kDefaultItems, true, true, 24, 10, 16, 16, 10},
        // The sample does not fit 8x18: the encode fails and the size is the fixed fallback.
        {"data too long for the size", kDefaultItems, false, true, 24, 24, 0, 0, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GS1_DataMatrixGenerator g;
        g.setGS1Items(c.items);
        g.setAutomaticSetup(c.automatic);
        g.setSquareSymbol(c.square);
        g.setAdjustSize(c.index);
        g.setSymbolWidth(c.width);
        const BarcodeData data = g.make();
        // Zero columns and rows mark the failed encode, and the ternaries below use the column
        // count to tell the two outcomes apart.
        EXPECT_EQ(data.width, c.columns);
        EXPECT_EQ(data.rows, c.rows);
        const Size s = g.size(nullptr);
        EXPECT_DOUBLE_EQ(s.width, c.columns ? c.width : 10);
        // The height follows from the width and the module counts: 36 * 8 / 18 = 16 for the fixed
        // 8x18. After a failed encode the size is 10 by 10, whatever width was set.
        EXPECT_DOUBLE_EQ(s.height, c.height);
        EXPECT_EQ(g.Validate(), c.columns ? ValidationResult::Valid : ValidationResult::TooMuchData);
    }
}

// Every row of the table: its shortest and longest values (no item empty) are accepted by the
// table and by libzint, apart from what libzint 2.11.1 refuses.
TEST(GS1Table, EveryRowEncodesAsGS1_128)
{
    // Both generators are reused for the whole sweep, since setGS1Items() replaces the complete
    // list each time.
    GS1_128Generator linear;
    GS1_DataMatrixGenerator matrix;
    int checked = 0;
    for (const gs1::Element& row : gs1::elements()) {
        for (bool longest : {false, true}) {
            std::string value;
            // A minimum of 0 is raised to 1, so optional parts are present in the short value too.
            // For N14c+X..16 the short value has 15 characters and the long one 30.
            for (const gs1::PatternItem& item : row.pattern)
                value += fieldOf(item, longest ? item.maxLength : std::max(item.minLength, 1));
            SCOPED_TRACE(row.ai + " " + value);
            // A value the table itself refuses would make the libzint results below meaningless,
            // so the test stops here.
            ASSERT_EQ(gs1::matchPattern(value, row.pattern), ValidationResult::Valid);

            int expected = ValidationResult::Valid;
            const bool refusedAI = row.ai >= "3956" && row.ai <= "3959";
            // The pattern N8+N..4 makes the short value 8 + 1 = 9 digits, which is refused, and
            // the long one 12, which is accepted.
            const bool refused8008 = row.ai == "8008" && (value.size() == 9 || value.size() == 11);
            const bool refused8013 = row.ai == "8013" && value.size() > 25;
            if (refusedAI || refused8008 || refused8013)
                expected = ValidationResult::IncorrectSymbols;
            // libzint's GS1-128 holds 60 symbol characters: the 70 and 90 characters of the
            // longest set-82 values do not fit, though GS1 DataMatrix takes them.
            const bool tooLongForGS1_128 = value.size() >= 70;
            linear.setGS1Items({{0, row.ai, value}});
            // Excess length takes precedence over the refusals collected in expected.
            EXPECT_EQ(linear.Validate(), tooLongForGS1_128 ? ValidationResult::TooMuchData : expected);
            matrix.setGS1Items({{0, row.ai, value}});
            EXPECT_EQ(matrix.Validate(), expected);
            ++checked;
        }
    }
    // Guards against a sweep that passes because the table was empty or cut short: 516 rows with
    // two values give 1032.
    EXPECT_EQ(checked, 2 * 516);
}
