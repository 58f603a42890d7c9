/*
 * Checks the text parsing behind gap lists and flip rules, the starting state of the sheet
 * records, and the small string and rectangle helpers. The parsing tests walk tables of input and
 * expected result and put the input into the failure trace. No fixture is shared, so a test builds
 * its own objects and can run alone. Both parsers give up at the first token they cannot use, and
 * the values read before it are then repeated cyclically.
 */
#include "pdf/imposition/GapsList.h"
#include "pdf/imposition/ImpositionRecords.h"
#include "pdf/imposition/Translation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace pdf::imposition;

TEST(ImpositionRecords, NewDescriptorAndSheetStartEmpty)
{
    // A page index of -1 stands for a cell without a page, so a fresh descriptor is an empty cell.
    // Its mark bits all start set, while its edge bits start clear.
    const LayoutPageDescriptor descriptor;
    EXPECT_EQ(descriptor.pageIndex, -1);
    EXPECT_EQ(descriptor.rotation, 0);
    EXPECT_EQ(descriptor.markMask, 0xffu);
    EXPECT_EQ(descriptor.edgeFlags, 0u);
    EXPECT_EQ(descriptor.offset, (pdf::PointTemplate<double>{0, 0}));
    for (double shift : descriptor.shift)
        EXPECT_EQ(shift, 0);
    EXPECT_EQ(LayoutPageDescriptor(7).pageIndex, 7);

    const Sheet sheet(pdf::SizeTemplate<double>{100, 50});
    EXPECT_EQ(sheet.size.width, 100);
    EXPECT_FALSE(sheet.rotate180);
    EXPECT_EQ(sheet.cropRect, pdf::RectTemplate<double>{});
    EXPECT_TRUE(sheet.placements.empty() && sheet.lines.empty() && sheet.rectangles.empty() &&
                sheet.gaps.empty() && sheet.descriptions.empty());
}

TEST(GapsList, ParsesTextIntoCyclicGaps)
{
    struct Case
    {
        const char* text;
        std::vector<double> gaps;
    };
    // A negative gap becomes 0 but keeps its slot, so 7 stays second. The comma is a decimal sign,
    // not a separator. In "3 x 4" the valid 4 is lost because it follows a bad token.
    const Case cases[] = {
        {"10", {10}},
        {"5 10,5", {5, 10.5}},
        {"-4 7", {0, 7}},
        {"3 x 4", {3}},
        {"x 4", {}},
        {"  2\t3\n", {2, 3}},
        {"1e-05 3", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const GapsList list(c.text);
        // The count is compared first because GetGap wraps around: a list that came out too short
        // would still answer the later indexes.
        ASSERT_EQ(list.GetItemsCount(), c.gaps.size());
        for (std::size_t i = 0; i < c.gaps.size(); ++i)
            EXPECT_DOUBLE_EQ(list.GetGap(i), c.gaps[i]);
    }
    EXPECT_EQ(GapsList(static_cast<const char*>(nullptr)).GetItemsCount(), 0u);

    const GapsList ten("10");
    EXPECT_EQ(ten.GetGap(5), 10);
    EXPECT_EQ(ten.GetTotalGap(3), 30);
    // Three gaps from two entries wrap once: 5 + 10.5 + 5 = 20.5.
    EXPECT_DOUBLE_EQ(GapsList("5 10,5").GetTotalGap(3), 20.5);
    EXPECT_EQ(GapsList("x 4").GetGap(3), 0);
    EXPECT_EQ(GapsList("x 4").GetTotalGap(3), 0);
    EXPECT_EQ(ten.GetTotalGap(0), 0);
}

TEST(GapsList, NumberGrammar)
{
    struct Case
    {
        const char* token;
        bool ok;
        double value;
    };
    // A comma is refused here although the list accepts "10,5", so the list has to deal with the
    // comma itself.
    const Case cases[] = {
        {"1.2.3", false, 0}, {"5a", false, 0}, {".5", true, 0.5},  {"5.", true, 5},
        {"+2", true, 2},     {"2-", false, 0}, {"1e-05", false, 0}, {"", false, 0},
        {"-12.25", true, -12.25}, {"1,5", false, 0}, {"007", true, 7}, {"123.456", true, 123.456},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        // Starting from the opposite of the expected result proves that the call writes the flag
        // on both outcomes.
        bool ok = !c.ok;
        const double value = GapsList::stringToDouble(c.token, &ok);
        EXPECT_EQ(ok, c.ok);
        EXPECT_NEAR(value, c.value, 1e-12);
    }
}

TEST(FlippingRules, ParsesLeadingDigitsCyclically)
{
    struct Case
    {
        const char* text;
        std::vector<bool> flips; // for cells 0, 1, 2, 3
    };
    // Any non-zero number flips. "07" is one number, 7, so all cells flip; read digit by digit it
    // would alternate.
    const Case cases[] = {
        {"0 1", {false, true, false, true}},
        {"1 2 0", {true, true, false, true}},
        {"a 1", {false, false, false, false}},
        {"07", {true, true, true, true}},
        {"", {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const FlippingRules rules(c.text);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(rules.flip(i), c.flips[i]) << "cell " << i;
    }
}

TEST(GapsList, TranslationTemplates)
{
    EXPECT_EQ(translation::get("N-Up"), "N-Up");
    EXPECT_EQ(translation::get(nullptr), "");
    std::string text = translation::get("{cols}x{rows} pages grid");
    translation::fmt(text, "{cols}", 3);
    translation::fmt(text, "{rows}", 2);
    EXPECT_EQ(text, "3x2 pages grid");

    std::string twice = "{n} and {n}";
    translation::fmt(twice, "{n}", -4);
    EXPECT_EQ(twice, "-4 and -4");
    std::string untouched = "{n}";
    translation::fmt(untouched, nullptr, 1);
    EXPECT_EQ(untouched, "{n}");
    // A placeholder that the value itself contains must not loop for ever.
    std::string digits = "1";
    translation::fmt(digits, "1", 11);
    EXPECT_EQ(digits, "1");
}

TEST(GapsList, SheetHelpers)
{
    Sheet sheet(pdf::SizeTemplate<double>{500, 500});
    pdf::RectTemplate<double> rect{1, 2, 3, 4};
    // Without placements the rectangle is left as it was, so a caller has to look at the return
    // value.
    EXPECT_FALSE(helpers::computeSheetCropRect(sheet, rect));
    EXPECT_EQ(rect, (pdf::RectTemplate<double>{1, 2, 3, 4}));
    sheet.placements.push_back({-1, {}, {10, 10, 50, 60}, {}, 0});
    sheet.placements.push_back({0, {}, {40, 5, 90, 30}, {}, 0});
    EXPECT_TRUE(helpers::computeSheetCropRect(sheet, rect));
    EXPECT_EQ(rect, (pdf::RectTemplate<double>{10, 5, 90, 60}));

    // Per axis the result is the content plus its margins, capped by the first size: min(300, 200
    // + 10 + 20) = 230 and min(100, 200 + 5 + 5) = 100.
    const auto minimal = helpers::computeMinimalSheetSize({300, 100}, {200, 200}, {10, 5, 20, 5});
    EXPECT_EQ(minimal.width, 230);
    EXPECT_EQ(minimal.height, 100);
}
