/*
 * Encodes fixed texts as QR, Data Matrix and PDF417 symbols and compares their module rows, in
 * dump notation, with stored fixtures. Three helpers set up a new generator and return the result
 * of its make(), and expectRowsMatch turns that into text and compares it. Default-constructed
 * generators supply the cases named auto.
 */
#include "barcodes/generators/DataMatrixGenerator.h"
#include "barcodes/generators/PDF417Generator.h"
#include "barcodes/generators/QRGenerator.h"

#include "GoldenDump.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace BarcodesLib;
using barcodestest::dumpOf;
using barcodestest::readDumpFixture;

namespace {

// A QR generator with fixed setup; a negative mask index leaves the mask to libzint.
BarcodeData qr(const std::string& text, int level, int version, int mask)
{
    QRGenerator g;
    g.setMainText(text);
    g.setAutomaticSetup(false);
    g.setErrorCorrection(level);
    g.setAdjustSize(version);
    g.setBitMaskIndex(mask);
    return g.make();
}

// A negative size index stands for automatic setup.
BarcodeData dataMatrix(const std::string& text, bool square, int index)
{
    DataMatrixGenerator g;
    g.setMainText(text);
    g.setSquareSymbol(square);
    // Zero is a real size index, so only a negative value turns automatic setup on: -1 does, 0 and
    // 24 do not.
    g.setAutomaticSetup(index < 0);
    g.setAdjustSize(index);
    return g.make();
}

// The column argument is one below the number in the fixture names: 0 goes with cols1, 5 with
// cols6 and 19 with cols20.
BarcodeData pdf417(const std::string& text, int level, int cols)
{
    PDF417Generator g;
    g.setMainText(text);
    g.setAutomaticSetup(false);
    g.setErrorCorrection(level);
    g.SetCols(cols);
    return g.make();
}

void expectRowsMatch(const char* fixture, const BarcodeData& data)
{
    SCOPED_TRACE(fixture);
    const std::string expected = readDumpFixture(fixture);
    // A fatal failure leaves only this helper, so the calling test goes on to its next fixture.
    ASSERT_FALSE(expected.empty()) << "missing fixture";
    EXPECT_EQ(data.error, 0);
    EXPECT_EQ(dumpOf(data), expected);
}

} // namespace

// The fixtures come from scripts/make-barcode-dumps.sh with each generator's own options.
TEST(GoldenDumps, QRRowsMatchTheReferenceEncoder)
{
    expectRowsMatch("qr-auto", QRGenerator().make());
    // Levels 0 to 3 go with L, M, Q and H in the names, and the version argument is one below the
    // named version: 9 for v10, 39 for v40.
    expectRowsMatch("qr-L-v1", qr("HELLO", 0, 0, 0));
    expectRowsMatch("qr-M-v10-mask3", qr("Sample Text", 1, 9, 3));
    expectRowsMatch("qr-Q-v2-auto-mask", qr("Stubcraft", 2, 1, 0));
    expectRowsMatch("qr-H-v40-mask8", qr("Sample Text", 3, 39, 8));
    // The temporary name string lives until the call has returned, so the pointer stays valid
    // throughout.
    for (int mask = 1; mask <= 8; ++mask)
        expectRowsMatch(("qr-mask" + std::to_string(mask)).c_str(), qr("Stubcraft", 0, 1, mask));
}

TEST(GoldenDumps, DataMatrixRowsMatchTheReferenceEncoder)
{
    expectRowsMatch("datamatrix-auto-square", DataMatrixGenerator().make());
    expectRowsMatch("datamatrix-auto-rectangular", dataMatrix("Sample Text", false, -1));
    expectRowsMatch("datamatrix-index0", dataMatrix("123456", true, 0));
    expectRowsMatch("datamatrix-index24", dataMatrix("12345678", true, 24));
    expectRowsMatch("datamatrix-index29", dataMatrix("Sample Text", true, 29));
}

TEST(GoldenDumps, PDF417RowsMatchTheReferenceEncoder)
{
    std::string longText;
    // Fifty times ten characters make a text of 500.
    for (int i = 0; i < 50; ++i)
        longText += "Stubcraft-";
    expectRowsMatch("pdf417-auto", PDF417Generator().make());
    expectRowsMatch("pdf417-ec0-cols1", pdf417("Sample Text", 0, 0));
    expectRowsMatch("pdf417-ec4-cols6", pdf417("Sample Text", 4, 5));
    expectRowsMatch("pdf417-ec8-cols20", pdf417("Sample Text", 8, 19));
    // One column is too few: the kept encode is libzint's own choice of columns.
    expectRowsMatch("pdf417-retry", pdf417(longText, 2, 0));
}
