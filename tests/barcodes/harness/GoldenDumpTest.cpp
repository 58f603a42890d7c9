/*
 * Compares Code 93, add-on, Data Matrix and QR rows with stored dumps and checks the dump notation
 * itself. directEncode fills in a zint symbol by hand and passes it to processSymbol, which tests
 * that path without a generator's options in between.
 */
#include "barcodes/ZintBridge.h"
#include "barcodes/generators/Code93Generator.h"

#include "GoldenDump.h"

#include <gtest/gtest.h>

#include <zint.h>

#include <functional>
#include <string>

using namespace BarcodesLib;
using barcodestest::dumpOf;
using barcodestest::readDumpFixture;

namespace {

// Encodes as a generator's make() does.
BarcodeData directEncode(int symbology, const std::string& text)
{
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = symbology;
    // In this mode libzint reads the text as UTF-8.
    symbol->input_mode = UNICODE_MODE;
    return processSymbol(symbol, text, noRetry);
}

BarcodeData code93(const std::string& text, bool fullASCII)
{
    Code93Generator g;
    g.setFullASCII(fullASCII);
    g.setMainText(text);
    return g.make();
}

} // namespace

// The fixtures come from scripts/make-barcode-dumps.sh; the module rows must match them exactly.
TEST(GoldenDumps, RowsMatchTheReferenceEncoder)
{
    const struct { const char* fixture; std::function<BarcodeData()> encode; } cases[] = {
        {"code93-BARCODE", [] { return code93("BARCODE", false); }},
        {"code93-symbols", [] { return code93("TEST-93 $/+%.", false); }},
        {"code93-fullascii", [] { return code93("Code 93 {ok}!", true); }},
        {"addon-12", [] { return makeAddonBarcodeData("12"); }},
        {"addon-12345", [] { return makeAddonBarcodeData("12345"); }},
        {"datamatrix-ABC", [] { return directEncode(BARCODE_DATAMATRIX, "ABC"); }},
        {"qr-HELLO", [] { return directEncode(BARCODE_QRCODE, "HELLO WORLD"); }},
    };
    for (const auto& c : cases)
        barcodestest::expectRowsMatchDump(c.fixture, c.encode());
}

TEST(GoldenDumps, DumpFormatPadsTheLastDigit)
{
    BarcodeData data;
    // Four modules make one hex digit, the first being the highest bit. 1011 and 0000 give B0, the
    // remaining 11 is filled up to 1100 and gives C after the space, and the second row's single 1
    // becomes 1000, or 8.
    data.lines = {{true, false, true, true, false, false, false, false, true, true}, {true}};
    EXPECT_EQ(barcodestest::dumpOf(data), "B0 C\n8\n");
}
