#include "barcodes/generators/CodabarGenerator.h"
#include "barcodes/generators/Code128Generator.h"
#include "barcodes/generators/Code39Generator.h"
#include "barcodes/generators/EAN13Generator.h"
#include "barcodes/generators/ITF14Generator.h"

#include "GoldenDump.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace BarcodesLib;

namespace {

BarcodeData ean13(const std::string& text)
{
    EAN13Generator g;
    g.setMainText(text);
    return g.makeMain();
}

// Code 128 through make(): code set 0 is Auto (libzint), 1 to 3 the own encoder's sets A to C.
BarcodeData code128(int codeSet, const std::string& text)
{
    Code128Generator g;
    g.setCodeSet(codeSet);
    g.setMainText(text);
    return g.make();
}

BarcodeData code39(const std::string& text, bool fullASCII, bool check)
{
    Code39Generator g;
    g.setFullASCII(fullASCII);
    g.setAddCheckDigit(check);
    g.setMainText(text);
    return g.make();
}

BarcodeData codabar(const std::string& text, int start, int stop)
{
    CodabarGenerator g;
    g.setPref(start);
    g.setSuff(stop);
    g.setMainText(text);
    return g.make();
}

BarcodeData itf14(const std::string& text)
{
    ITF14Generator g;
    g.setMainText(text);
    return g.make();
}

// The own encoder alone, past the generator's 80-byte limit.
BarcodeData code128Own(eCODE128 start, const std::string& text)
{
    BarcodeData data;
    data.lines.push_back(Code128Generator().encodeLines(start, text));
    data.width = static_cast<int>(data.lines.front().size());
    data.rows = 1;
    return data;
}

std::string bytes(int from, int to)
{
    std::string text;
    for (int b = from; b <= to; ++b)
        text += static_cast<char>(b);
    return text;
}

std::string pairs(int from, int to)
{
    std::string text;
    for (int p = from; p <= to; ++p)
        text += std::to_string(p / 10) + std::to_string(p % 10);
    return text;
}

} // namespace

// The linear document symbologies against scripts/make-barcode-dumps.sh, each encoded by its
// generator with the options the script passes to the zint tool.
TEST(GoldenDumps, LinearSymbolsMatchTheReferenceEncoder)
{
    const struct { const char* fixture; std::function<BarcodeData()> encode; } cases[] = {
        {"ean13-123456789012", [] { return ean13("123456789012"); }},
        {"ean13-123456789012", [] { return ean13("1234567890128"); }},
        {"ean13-400638133393", [] { return ean13("4006381333931"); }},
        // Code 128: libzint's automatic sets, and the own encoder in the one set libzint also chose.
        {"code128-1234567890", [] { return code128(0, "1234567890"); }},
        {"code128-1234567890", [] { return code128(3, "1234567890"); }},
        {"code128-mixed", [] { return code128(0, "Stubcraft-128 No. 0042"); }},
        {"code128-controls", [] { return code128Own(eCODE128::START_A, bytes(0, 31) + "AZ"); }},
        {"code128-pairs-00-49", [] { return code128Own(eCODE128::START_C, pairs(0, 49)); }},
        {"code128-pairs-50-99", [] { return code128Own(eCODE128::START_C, pairs(50, 99)); }},
        {"code128b-1234567890", [] { return code128(2, "1234567890"); }},
        {"code128b-bytes-32-79", [] { return code128(2, bytes(32, 79)); }},
        {"code128b-bytes-80-127", [] { return code128(2, bytes(80, 127)); }},
        // Check values 100 to 102, which no data symbol of set B reaches.
        {"code128b-check-100", [] { return code128(2, "!Q"); }},
        {"code128b-check-101", [] { return code128(2, " R"); }},
        {"code128b-check-102", [] { return code128(2, "!R"); }},
        // Code 39: the zint tool is given the data with the generator's own check character.
        {"code39-BARCODE", [] { return code39("barcode", false, false); }},
        {"code39-CODE39W", [] { return code39("CODE39", false, true); }},
        {"code39-symbols", [] { return code39("A-. $/+%9", false, false); }},
        {"code39ext-barcode", [] { return code39("barcode", true, false); }},
        {"code39ext-mixed", [] { return code39("Full ASCII {ok}!", true, false); }},
        // Codabar: the start and stop letters come from the options.
        {"codabar-D1234567890D", [] { return codabar("1234567890", 3, 3); }},
        {"codabar-A1234567890B", [] { return codabar("1234567890", 0, 1); }},
        {"codabar-symbols", [] { return codabar("-$:/.+0", 2, 2); }},
        // ITF-14: 13 data digits, libzint adds the check digit.
        {"itf14-1234567890123", [] { return itf14("12345678901231"); }},
        {"itf14-1234567890123", [] { return itf14("12345678901234"); }},
        {"itf14-0000000000000", [] { return itf14(""); }},
    };
    for (const auto& c : cases)
        barcodestest::expectRowsMatchDump(c.fixture, c.encode());
}
