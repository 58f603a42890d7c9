/*
 * Checks the Data Matrix generator against direct libzint encodes made with the options it is
 * expected to pass on. Text, automatic mode, square flag and size index are set first; Validate,
 * make, size and draw are then expected to agree about the same symbol. Drawings go to a recording
 * canvas, from which the modules can be read back and compared with the encoded rows. Null stands
 * in for the text measurement, as the symbol has no text to measure.
 */
#include "barcodes/generators/DataMatrixGenerator.h"

#include "barcodes/ValidationResult.h"

#include "../common/DirectEncode.h"
#include "../common/FailedSymbol.h"
#include "../common/ModuleGrid.h"
#include "../common/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace BarcodesLib;
using barcodestest::directEncode;
using barcodestest::RecordingCanvas;

TEST(DataMatrixGenerator, StartsWithItsSampleAndDefaults)
{
    DataMatrixGenerator g;
    EXPECT_EQ(g.mainText(), "Sample Text");
    EXPECT_EQ(g.fixedMainText(), "Sample Text");
    EXPECT_TRUE(g.automaticSetup());
    EXPECT_TRUE(g.squareSymbol());
    EXPECT_EQ(g.adjustSize(), 0);
    EXPECT_EQ(g.symbolWidth(), 10.0);
    EXPECT_EQ(g.Validate(), ValidationResult::Valid);
    EXPECT_STREQ(DataMatrixGenerator::uniqueId(), "datamatrix");
    EXPECT_STREQ(DataMatrixGenerator::uniqueName(), "Data Matrix");
    const BarcodeData data = g.make();
    EXPECT_EQ(data.lines, directEncode({BARCODE_DATAMATRIX, 1, 0, DM_SQUARE}, "Sample Text").lines);
    // Equal rows and columns show that the square setting took effect. This is also why the height
    // below equals the default symbol width of 10.
    EXPECT_EQ(data.rows, data.width);
    const Size s = g.size(nullptr);
    EXPECT_DOUBLE_EQ(s.width, 10);
    EXPECT_DOUBLE_EQ(s.height, 10);

}

// The size list is one comma-separated string whose order carries meaning: a label's position is
// the index given to setAdjustSize. Reordering the labels would make an index select another size
// than the one it names.
TEST(DataMatrixGenerator, SizeListNamesLibzintsSizes)
{
    const std::string values = DataMatrixGenerator().adjustSizeValues();
    std::vector<std::string> labels;
    size_t start = 0;
    // Each pass takes the label up to the next comma and moves start past it. The last label has
    // no comma after it, so the loop ends without it and it is added separately below.
    for (size_t comma; (comma = values.find(',', start)) != std::string::npos; start = comma + 1)
        labels.push_back(values.substr(start, comma - start));
    labels.push_back(values.substr(start));
    // Must be an ASSERT: the loop below indexes labels up to 29 and would read past the end of a
    // shorter list.
    ASSERT_EQ(labels.size(), 30u);
    // Index i is libzint's size i + 1: a single digit fills each fixed size with its rows and columns.
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(labels[static_cast<size_t>(i)]);
        // The third option is the libzint size, where 0 means automatic, hence i + 1. Index 0 asks
        // for size 1 and gives "10x10"; index 24 asks for size 25 and gives "8x18", rows first.
        const BarcodeData data = directEncode({BARCODE_DATAMATRIX, 1, i + 1, 0}, "1");
        ASSERT_EQ(data.error, 0);
        EXPECT_EQ(labels[static_cast<size_t>(i)], std::to_string(data.rows) + "x" + std::to_string(data.width));
    }
}

TEST(DataMatrixGenerator, OptionsSizeAndValidation)
{
    const struct {
        const char* name;
        std::string text;
        bool automatic;
        bool square;
        // Matters only when automatic is false: the first two rows set index 7 and still expect
        // size 0. A fixed index in turn decides the shape by itself, as index 24 gives 8 by 18
        // even with the square flag on.
        int index;
        barcodestest::ZintOptions options;
        // The limit depends on the size chosen: "Sample Text" fits an automatic symbol but is too
        // long for index 24. With automatic size, 1556 bytes of 0xAA just fit the 144 by 144
        // symbol and 1557 do not.
        int result;
        int rows, columns;
    } cases[] = {
        {"automatic square", "Sample Text", true, true, 7, {BARCODE_DATAMATRIX, 1, 0, DM_SQUARE}, 0, 16, 16},
        {"automatic rectangular", "Sample Text", true, false, 7, {BARCODE_DATAMATRIX, 1, 0, 0}, 0, 8, 32},
        {"index 0", "123456", false, true, 0, {BARCODE_DATAMATRIX, 1, 1, DM_SQUARE}, 0, 10, 10},
        {"index 24", "12345678", false, true, 24, {BARCODE_DATAMATRIX, 1, 25, DM_SQUARE}, 0, 8, 18},
        {"index 29", "Sample Text", false, false, 29, {BARCODE_DATAMATRIX, 1, 30, 0}, 0, 16, 48},
        {"too long for index 24", "Sample Text", false, true, 24, {}, ValidationResult::TooMuchData, 0, 0},
        {"too long for any size", std::string(1557, '\xAA'), true, true, 0, {}, ValidationResult::TooMuchData, 0, 0},
        {"longest byte text", std::string(1556, '\xAA'), true, true, 0, {BARCODE_DATAMATRIX, 1, 0, DM_SQUARE}, 0, 144, 144},
        {"empty", "", true, true, 0, {}, ValidationResult::NotEnoughData, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataMatrixGenerator g;
        g.setMainText(c.text);
        g.setAutomaticSetup(c.automatic);
        g.setSquareSymbol(c.square);
        g.setAdjustSize(c.index);
        g.setSymbolWidth(36);
        EXPECT_EQ(g.Validate(), c.result);
        const BarcodeData data = g.make();
        // Rejected rows carry empty options and zero rows and columns, so they must leave the loop
        // before the comparisons with a direct encode.
        if (c.result != ValidationResult::Valid) {
            barcodestest::expectNothingDrawn(g, data);
            continue;
        }
        RecordingCanvas canvas;
        g.draw(&canvas, nullptr, {0, 0});
        const Size s = g.size(nullptr);
        EXPECT_EQ(data.lines, directEncode(c.options, c.text).lines);
        EXPECT_EQ(data.rows, c.rows);
        EXPECT_EQ(data.width, c.columns);
        EXPECT_DOUBLE_EQ(s.width, 36);
        // The width is fixed by the setting and the height follows from square modules: 8 rows by
        // 32 columns at width 36 give 36 * 8 / 32 = 9.
        EXPECT_DOUBLE_EQ(s.height, 36.0 * c.rows / c.columns);
        EXPECT_FALSE(canvas.rects.empty());
    }
}

TEST(DataMatrixGenerator, DrawsSquareModulesOverTheSymbolWidth)
{
    DataMatrixGenerator g;
    g.setSymbolWidth(20);
    g.setMainText("ABCDEFGHIJKL");
    const BarcodeData data = g.make();
    ASSERT_EQ(data.width, 16);
    ASSERT_EQ(data.rows, 16);
    EXPECT_DOUBLE_EQ(g.size(nullptr).height, 20);
    RecordingCanvas canvas;
    g.draw(&canvas, nullptr, {1, 2});
    ASSERT_FALSE(canvas.rects.empty());
    // The module size is the symbol width over the columns, 20 / 16 = 1.25. The grid is read from
    // the same origin {1, 2} that draw was given, so an offset lost or applied twice would break
    // the match.
    EXPECT_EQ(barcodestest::moduleGrid(canvas, {1, 2}, 1.25, 1.25, 16, 16), data.lines);
    EXPECT_TRUE(canvas.texts.empty());
}

// Indexes outside 0 to 29 are stored as given, not clamped. The test does not fix what Validate
// returns for them, only that bars are drawn exactly when it returns Valid.
TEST(DataMatrixGenerator, UnknownSizesKeepTheSymbolSound)
{
    DataMatrixGenerator g;
    g.setAutomaticSetup(false);
    for (int index : {-1, 30, 1000}) {
        SCOPED_TRACE(index);
        g.setAdjustSize(index);
        EXPECT_EQ(g.adjustSize(), index);
        const int result = g.Validate();
        RecordingCanvas canvas;
        g.draw(&canvas, nullptr, {0, 0});
        EXPECT_EQ(canvas.rects.empty(), result != ValidationResult::Valid);
    }
}
