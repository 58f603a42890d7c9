/*
 * Checks that the Aztec generator turns its stored settings into the right libzint options and
 * draws the resulting modules at the right scale. Expected symbols come from encoding the same
 * text directly with explicit options, so the tests compare whole module matrices without storing
 * them. Settings go in through the setters, then Validate, make, size and draw are each read from
 * that state.
 */
#include "barcodes/generators/AztecCodeGenerator.h"

#include "barcodes/ValidationResult.h"

#include "../common/DirectEncode.h"
#include "../common/ModuleGrid.h"
#include "../common/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace BarcodesLib;
using barcodestest::directEncode;

namespace {

int labelCount(const std::string& values)
{
    // Counts separators plus one, so an empty list would still give 1.
    return static_cast<int>(std::count(values.begin(), values.end(), ',')) + 1;
}

} // namespace

TEST(AztecCodeGenerator, StartsWithItsSampleAndDefaults)
{
    AztecCodeGenerator g;
    EXPECT_EQ(g.mainText(), "Sample Text");
    EXPECT_EQ(g.fixedMainText(), "Sample Text");
    EXPECT_TRUE(g.automaticSetup());
    EXPECT_EQ(g.symbolWidth(), 42.0);
    EXPECT_EQ(g.errorCorrection(), 0);
    EXPECT_EQ(g.adjustSize(), 0);
    EXPECT_EQ(g.size(nullptr).width, 42.0);
    EXPECT_EQ(g.size(nullptr).height, 42.0);
    EXPECT_EQ(g.Validate(), ValidationResult::Valid);
    EXPECT_EQ(g.make().lines, directEncode({BARCODE_AZTEC, 1, 0, 0}, "Sample Text").lines);
    EXPECT_STREQ(AztecCodeGenerator::uniqueId(), "aztec-code");
    EXPECT_STREQ(AztecCodeGenerator::uniqueName(), "Aztec code");
    EXPECT_EQ(g.errorCorrectionValues(), "10% + 3 words,23% + 3 words,36% + 3 words,50% + 3 words");
    const std::string sizes = g.adjustSizeValues();
    // 36 labels make 35 the last index in the list; the two checks after this pin its first two
    // and last two entries.
    EXPECT_EQ(labelCount(sizes), 36);
    EXPECT_EQ(sizes.substr(0, 28), "15x15 Compact,19x19 Compact,");
    EXPECT_EQ(sizes.substr(sizes.size() - 16), ",147x147,151x151");
}

// Index i of each list is libzint's value i + 1; libzint's answers are what Validate reports.
TEST(AztecCodeGenerator, PassesItsIndexesToLibzint)
{
    // Automatic setup passes 1 and 0 whatever is stored, here level 3 and size 9. Otherwise each
    // index goes up by one: level 3 and size 4 become 4 and 5, which selects the full 19x19 symbol
    // and not the compact one at index 1. Size index 36 becomes 37, past the 36 sizes, and is
    // reported as InvalidOptions.
    const struct {
        const char* name;
        std::string text;
        bool automatic;
        int level, size;
        int option1, option2;
        int result;
        int modules;
    } cases[] = {
        {"automatic", "Sample Text", true, 3, 9, 1, 0, ValidationResult::Valid, 15},
        {"level 3, 19x19", "Sample Text", false, 3, 4, 4, 5, ValidationResult::Valid, 19},
        {"compact 1", "123", false, 0, 0, 1, 1, ValidationResult::Valid, 15},
        {"compact 4", "123", false, 0, 3, 1, 4, ValidationResult::Valid, 27},
        {"151x151", "123", false, 1, 35, 2, 36, ValidationResult::Valid, 151},
        {"too long for 15x15", std::string(40, 'x'), false, 0, 0, 1, 1, ValidationResult::TooMuchData, 0},
        {"size index 36", "123", false, 0, 36, 1, 37, ValidationResult::InvalidOptions, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AztecCodeGenerator g;
        g.setMainText(c.text);
        g.setAutomaticSetup(c.automatic);
        g.setErrorCorrection(c.level);
        g.setAdjustSize(c.size);
        EXPECT_EQ(g.Validate(), c.result);
        const BarcodeData data = g.make();
        EXPECT_EQ(data.width, c.modules);
        EXPECT_EQ(data.rows, c.modules);
        EXPECT_EQ(data.lines, directEncode({BARCODE_AZTEC, c.option1, c.option2, 0}, c.text).lines);
        // The setters keep the given index unchanged, even while automatic setup ignores it or
        // when it lies outside the list, as 36 does.
        EXPECT_EQ(g.errorCorrection(), c.level);
        EXPECT_EQ(g.adjustSize(), c.size);
    }
}

TEST(AztecCodeGenerator, DrawsSquareModulesOverTheSymbolWidth)
{
    AztecCodeGenerator g;
    g.setAutomaticSetup(false);
    g.setAdjustSize(0);
    g.setMainText("123");
    // A width of 30 over 15 modules gives 2 units per module, the pitch passed to moduleGrid
    // below.
    g.setSymbolWidth(30);
    const BarcodeData data = g.make();
    ASSERT_EQ(data.width, 15);
    barcodestest::RecordingCanvas canvas;
    g.draw(&canvas, nullptr, {3, 4});
    ASSERT_FALSE(canvas.rects.empty());
    EXPECT_TRUE(canvas.texts.empty());
    EXPECT_EQ(barcodestest::moduleGrid(canvas, {3, 4}, 2, 2, 15, 15), data.lines);
}

// Nothing is drawn for data that does not encode, and the size stays the symbol width.
TEST(AztecCodeGenerator, DrawsNothingWithoutModules)
{
    // The two ways to get no symbol: no data at all, and far more than a fixed 15x15 holds, where
    // 40 letters are already too many.
    for (const std::string& text : {std::string(), std::string(2000, 'x')}) {
        SCOPED_TRACE(text.size());
        AztecCodeGenerator g;
        g.setAutomaticSetup(false);
        g.setAdjustSize(0);
        g.setMainText(text);
        EXPECT_NE(g.Validate(), ValidationResult::Valid);
        barcodestest::RecordingCanvas canvas;
        g.draw(&canvas, nullptr, {0, 0});
        EXPECT_TRUE(canvas.rects.empty());
        EXPECT_EQ(g.size(nullptr).width, 42.0);
    }
    // Automatic setup is still on here, so the empty text alone causes the result.
    AztecCodeGenerator empty;
    empty.setMainText("");
    EXPECT_EQ(empty.Validate(), ValidationResult::NotEnoughData);
}
