/*
 * Checks how the PDF417 generator turns its settings into libzint options and scales the result to
 * a fixed symbol width. Expected rows come from calling the encoder directly with the options the
 * generator should have ended up with, so the comparison covers the option mapping and the retry.
 * Symbols that fail to encode must draw nothing. The last test rebuilds the module grid from the
 * recorded rectangles, which ties the drawing back to the encoded rows.
 */
#include "barcodes/generators/PDF417Generator.h"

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

namespace {

// Fifty copies of ten characters make 500 bytes, too many for a single column.
std::string longText()
{
    std::string text;
    for (int i = 0; i < 50; ++i)
        text += "Stubcraft-";
    return text;
}

} // namespace

TEST(PDF417Generator, StartsWithItsSampleAndDefaults)
{
    PDF417Generator g;
    EXPECT_EQ(g.mainText(), "Sample Text");
    EXPECT_EQ(g.fixedMainText(), "Sample Text");
    EXPECT_TRUE(g.automaticSetup());
    EXPECT_EQ(g.GetCols(), 0);
    EXPECT_EQ(g.errorCorrection(), 0);
    EXPECT_EQ(g.symbolWidth(), 103.0);
    EXPECT_EQ(g.Validate(), ValidationResult::Valid);
    EXPECT_STREQ(PDF417Generator::uniqueId(), "pdf-417");
    EXPECT_STREQ(PDF417Generator::uniqueName(), "PDF-417");
    EXPECT_EQ(g.errorCorrectionValues(),
              "2 words,4 words,8 words,16 words,32 words,64 words,128 words,256 words,512 words");
    EXPECT_EQ(g.GetColsValues(), "1 column,2 columns,3 columns,4 columns,5 columns,6 columns,7 columns,8 columns,"
                                 "9 columns,10 columns,11 columns,12 columns,13 columns,14 columns,15 columns,"
                                 "16 columns,17 columns,18 columns,19 columns,20 columns");

    // libzint chooses level and columns: 103 modules and 8 rows for the sample.
    const BarcodeData data = g.make();
    EXPECT_EQ(data.lines, directEncode({BARCODE_PDF417, -1, 0, 0}, "Sample Text").lines);
    EXPECT_EQ(data.width, 103);
    EXPECT_EQ(data.rows, 8);
    // No measurement object is needed, as the symbol has no text line. At 103 modules over a width
    // of 103 a module is 1 wide, and 8 rows of 3 modules give 24.
    const Size s = g.size(nullptr);
    EXPECT_DOUBLE_EQ(s.width, 103);
    EXPECT_DOUBLE_EQ(s.height, 24);

}

TEST(PDF417Generator, OptionsRetryAndValidation)
{
    // Level indexes are passed on unchanged, column indexes as index + 1: 4 and 5 become level 4
    // and 6 columns. Automatic setup passes -1 and 0, leaving both to libzint. Rows that fail have
    // empty options, which the loop does not use.
    const struct {
        const char* name;
        std::string text;
        bool automatic;
        int level;
        int cols;
        barcodestest::ZintOptions options;  // what the kept encode used
        int result;
    } cases[] = {
        {"level 4, 6 columns", "Sample Text", false, 4, 5, {BARCODE_PDF417, 4, 6, 0}, ValidationResult::Valid},
        {"level 0, 1 column", "Sample Text", false, 0, 0, {BARCODE_PDF417, 0, 1, 0}, ValidationResult::Valid},
        {"level 8, 20 columns", "Sample Text", false, 8, 19, {BARCODE_PDF417, 8, 20, 0}, ValidationResult::Valid},
        {"automatic ignores the indexes", "Sample Text", true, 9, 40, {BARCODE_PDF417, -1, 0, 0}, ValidationResult::Valid},
        // One column cannot hold the text: the second encode leaves the columns to libzint.
        {"one column, 500 bytes", longText(), false, 2, 0, {BARCODE_PDF417, 2, 0, 0}, ValidationResult::Valid},
        // libzint warns about an unknown level; the retry cannot help and nothing is drawn.
        {"level index 9", "Sample Text", false, 9, 3, {}, ValidationResult::InvalidOptions},
        {"too long", std::string(1200, '\xAA'), true, 0, 0, {}, ValidationResult::TooMuchData},
        {"empty", "", true, 0, 0, {}, ValidationResult::NotEnoughData},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PDF417Generator g;
        g.setMainText(c.text);
        g.setAutomaticSetup(c.automatic);
        g.setErrorCorrection(c.level);
        g.SetCols(c.cols);
        EXPECT_EQ(g.Validate(), c.result);
        // The column index is stored without clamping, so even 40 reads back as given.
        EXPECT_EQ(g.GetCols(), c.cols);
        const BarcodeData data = g.make();
        // A failed symbol has no rows to compare, and its width could not serve as the divisor
        // below.
        if (c.result != ValidationResult::Valid) {
            barcodestest::expectNothingDrawn(g, data);
            continue;
        }
        RecordingCanvas canvas;
        g.draw(&canvas, nullptr, {0, 0});
        const Size s = g.size(nullptr);
        const BarcodeData expected = directEncode(c.options, c.text);
        ASSERT_EQ(expected.error, 0);
        EXPECT_EQ(data.lines, expected.lines);
        EXPECT_DOUBLE_EQ(s.width, 103);
        // The width stays 103, so the module size is 103 / data.width, and a row is three modules
        // high.
        EXPECT_DOUBLE_EQ(s.height, 3.0 * data.rows * 103 / data.width);
        EXPECT_FALSE(canvas.rects.empty());
    }
}

// Rows three modules high over the symbol width: the sample at level 0 in one column is 86
// modules wide and 10 rows high.
TEST(PDF417Generator, DrawsRowsThreeModulesHigh)
{
    PDF417Generator g;
    // With automatic off, the initial indexes 0 and 0 take effect: level 0 and one column.
    g.setAutomaticSetup(false);
    const BarcodeData data = g.make();
    ASSERT_EQ(data.width, 86);
    ASSERT_EQ(data.rows, 10);
    const double module = 103.0 / 86;
    const Size s = g.size(nullptr);
    EXPECT_DOUBLE_EQ(s.width, 103);
    EXPECT_NEAR(s.height, 35.93, 0.005);
    EXPECT_DOUBLE_EQ(s.height, 3 * 10 * module);

    RecordingCanvas canvas;
    // An origin other than zero shows that the offset reaches the rectangles; the grid is read
    // back from the same point.
    g.draw(&canvas, nullptr, {4, 6});
    for (const auto& r : canvas.rects)
        EXPECT_EQ(r.widthAdjustment, 0);
    EXPECT_EQ(barcodestest::moduleGrid(canvas, {4, 6}, module, 3 * module, 10, 86), data.lines);
    EXPECT_TRUE(canvas.texts.empty());
}
