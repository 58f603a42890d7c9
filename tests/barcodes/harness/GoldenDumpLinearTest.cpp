#include "barcodes/generators/EAN13Generator.h"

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

} // namespace

// The linear document symbologies against scripts/make-barcode-dumps.sh, each encoded by its
// generator with the options the script passes to the zint tool.
TEST(GoldenDumps, LinearSymbolsMatchTheReferenceEncoder)
{
    const struct { const char* fixture; std::function<BarcodeData()> encode; } cases[] = {
        {"ean13-123456789012", [] { return ean13("123456789012"); }},
        {"ean13-123456789012", [] { return ean13("1234567890128"); }},
        {"ean13-400638133393", [] { return ean13("4006381333931"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::string expected = barcodestest::readDumpFixture(c.fixture);
        ASSERT_FALSE(expected.empty()) << "missing fixture";
        const BarcodeData data = c.encode();
        EXPECT_EQ(data.error, 0);
        EXPECT_EQ(barcodestest::dumpOf(data), expected);
    }
}
