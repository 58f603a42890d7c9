/*
 * Runs the single-row and the stacked DataBar Expanded generators through real libzint encodes.
 * Both take their content from a list of GS1 elements, so an element check comes first and a trial
 * encode second, and both must agree on the same input. make draws from repaired values and can
 * succeed where Validate reports a fault. The stacked generator adds a row width setting that
 * changes the layout but not the validity.
 */
#include "barcodes/gs1/DataBarExpandedGenerators.h"

#include "barcodes/IBarHeight.h"
#include "barcodes/IDataBarExpandedStacked.h"
#include "barcodes/ILightMarginIndicator.h"
#include "barcodes/IMainText.h"
#include "barcodes/ISimpleText.h"
#include "barcodes/ValidationResult.h"

#include <gtest/gtest.h>

#include <zint.h>

#include <memory>
#include <string>
#include <vector>

using namespace BarcodesLib;

TEST(DataBarExpandedGenerators, StartWithTheirSamplesAndDefaults)
{
    DataBarExpandedGenerator single;
    EXPECT_EQ(single.gs1Items().size(), 1u);
    EXPECT_EQ(single.simpleText(), "(01)12345678901231");
    EXPECT_EQ(single.fixedMainText(), "(01)12345678901231");
    EXPECT_EQ(single.Validate(), ValidationResult::Valid);
    EXPECT_EQ(single.lineWidth(), 0.254);
    // 8.636 is 34 widths of 0.254.
    EXPECT_EQ(single.lineHeight(), 8.636);
    EXPECT_EQ(single.humanReadableTextSize(), 8);
    EXPECT_STREQ(DataBarExpandedGenerator::uniqueId(), "databar-expanded");
    EXPECT_STREQ(DataBarExpandedGenerator::uniqueName(), "DataBar Expanded");

    DataBarExpandedStackedGenerator stacked;
    const auto items = stacked.gs1Items();
    ASSERT_EQ(items.size(), 3u);
    for (const GS1Item& item : items)
        EXPECT_EQ(item.status, 0);
    EXPECT_EQ(stacked.simpleText(), "(01)90614141000015(17)140704(10)AB-123");
    EXPECT_EQ(stacked.Validate(), ValidationResult::Valid);
    EXPECT_EQ(stacked.lineHeight(), 8.636);
    EXPECT_EQ(stacked.humanReadableTextSize(), 8);
    EXPECT_EQ(stacked.rowWidth(), 0);
    // The position in this list is the value setRowWidth takes: 0 is Auto and n stands for 2n
    // segments, up to 10 for 20 segments.
    EXPECT_EQ(stacked.rowWidthValues(), "Auto,2 segments,4 segments,6 segments,8 segments,10 segments,12 segments,"
                                        "14 segments,16 segments,18 segments,20 segments");
    EXPECT_STREQ(DataBarExpandedStackedGenerator::uniqueId(), "databar-expanded-stacked");
    EXPECT_STREQ(DataBarExpandedStackedGenerator::uniqueName(), "DataBar Expanded Stacked");

    std::shared_ptr<IGenerator> p = std::make_shared<DataBarExpandedGenerator>();
    std::shared_ptr<IGenerator> q = std::make_shared<DataBarExpandedStackedGenerator>();
    // The raw pointers are borrowed from p and q, which keep the objects alive. IMainText must be
    // absent because the content is set as elements, not as one string; ISimpleText only offers
    // the text for reading.
    for (IGenerator* g : {p.get(), q.get()}) {
        EXPECT_NE(dynamic_cast<IGS1Data*>(g), nullptr);
        EXPECT_NE(dynamic_cast<IFix*>(g), nullptr);
        EXPECT_NE(dynamic_cast<IBarHeight*>(g), nullptr);
        EXPECT_NE(dynamic_cast<IGenerator1D*>(g), nullptr);
        EXPECT_NE(dynamic_cast<ISimpleText*>(g), nullptr);
        EXPECT_EQ(dynamic_cast<IMainText*>(g), nullptr);
        EXPECT_EQ(dynamic_cast<ILightMarginIndicator*>(g), nullptr);
    }
    EXPECT_EQ(dynamic_cast<IDataBarExpandedStacked*>(p.get()), nullptr);
    EXPECT_NE(dynamic_cast<IDataBarExpandedStacked*>(q.get()), nullptr);
}

TEST(DataBarExpandedGenerators, RowWidthPicksTheNumberOfRows)
{
    // Data rows are separated by three separator rows, so n data rows are reported as 4n - 3: the
    // automatic 9 means three data rows, value 3 (6 segments) gives two and 5 in total, value 1 (2
    // segments) gives six and 21 in total. Values outside the list, 15 and -1, draw like Auto.
    const struct { int rowWidth; int rows; } cases[] = {
        {0, 9}, {3, 5}, {1, 21}, {15, 9}, {-1, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rowWidth);
        DataBarExpandedStackedGenerator g;
        g.setRowWidth(c.rowWidth);
        EXPECT_EQ(g.rowWidth(), c.rowWidth);  // stored unchecked
        const BarcodeData data = g.make();
        EXPECT_EQ(data.error, 0);
        EXPECT_EQ(data.rows, c.rows);
        EXPECT_EQ(g.Validate(), ValidationResult::Valid);
    }
}

TEST(DataBarExpandedGenerators, ValidateElementsThenTheTrialEncode)
{
    // Result 4 arises in two ways. The hyphenated date fails its element check, yet make draws the
    // repaired 202412 with error 0. The blank element passes that check, and the trial encode then
    // reports invalid data, which also maps to 4. An unknown identifier is skipped when the text
    // is built, which leaves make with nothing to encode.
    const struct {
        const char* name;
        std::vector<GS1Item> items;
        int result;
        int error;
    } cases[] = {
        {"parentheses in a value", {{0, "10", "AB(1)"}}, 0, 0},
        {"three elements", {{0, "01", "98898765432106"}, {0, "10", "AB(1)"}, {0, "21", "x-7"}}, 0, 0},
        {"hyphenated date, drawn repaired", {{0, "11", "2024-12-31"}}, 4, 0},
        {"unknown AI", {{0, "7", "X"}}, 11, ZINT_ERROR_INVALID_DATA},
        // Nothing usable never reaches libzint: the encode fails as invalid data.
        {"only empty elements", {{0, "", ""}}, 4, ZINT_ERROR_INVALID_DATA},
        {"empty list", {}, 1, ZINT_ERROR_INVALID_DATA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataBarExpandedGenerator single;
        single.setGS1Items(c.items);
        EXPECT_EQ(single.Validate(), c.result);
        // Called after Validate on the same object, so it also shows that validating does not
        // change what gets drawn.
        EXPECT_EQ(single.make().error, c.error);
        DataBarExpandedStackedGenerator stacked;
        stacked.setGS1Items(c.items);
        EXPECT_EQ(stacked.Validate(), c.result);
        EXPECT_EQ(stacked.make().error, c.error);
    }
}
