/*
 * Compares EAN-8, UPC-A, NDC, UPC-E and ISBN-13 symbols and the add-on encoder with stored dumps.
 * Small helpers configure a new generator and return its rows, and a table pairs those calls with
 * fixtures. Texts with dashes, or with a missing or wrong check digit, share the fixture of the
 * correct text, so the clean-up before encoding is tested too.
 */
#include "barcodes/generators/EAN8Generator.h"
#include "barcodes/generators/ISBN13Generator.h"
#include "barcodes/generators/UPCAGenerator.h"
#include "barcodes/generators/UPCANDCGenerator.h"
#include "barcodes/generators/UPCEGenerator.h"

#include "barcodes/generators/EanUpcLayout.h"

#include "GoldenDump.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace BarcodesLib;

namespace {

// A wrong check digit is not kept: for 1234567 the sum (1+3+5+7)*3+2+4+6 = 60 gives 0, yet
// 12345678 expects the same rows as 12345670.
BarcodeData ean8(const std::string& text)
{
    EAN8Generator g;
    g.setMainText(text);
    return g.make();
}

BarcodeData upca(const std::string& text)
{
    UPCAGenerator g;
    g.setMainText(text);
    return g.makeMain();
}

// The expected data start with 3. It is put before 1234567890, giving 31234567890, but not doubled
// in 3-1234-5678-90, which already has it.
BarcodeData ndc(const std::string& text)
{
    UPCANDCGenerator g;
    g.setMainText(text);
    return g.make();
}

// The check digit depends on the number system: 123456 expands to 01234500006 with check digit 5
// in system 0, and to 11234500006 with 2 in system 1.
BarcodeData upce(int system, const std::string& text)
{
    UPCEGenerator g;
    g.setNumberSystem(system);
    g.setMainText(text);
    return g.make();
}

// The prefix is an index: 0 goes with 978 and 1 with 979.
BarcodeData isbn13(int prefix, const std::string& text)
{
    ISBN13Generator g;
    g.setPrefix(prefix);
    g.setMainText(text);
    return g.makeMain();
}

// The add-on ISBN-13 draws for a price.
BarcodeData isbnAddon(int priceType, const std::string& price)
{
    ISBN13Generator g;
    g.setPriceType(priceType);
    g.setPrice(price);
    // Price type 1 turns 10 into 51000, a 5 and the price in hundredths on four digits. A price of
    // 500 would need five digits and expects 90000 instead.
    return encodeEanAddon(g.eanAddonText());
}

} // namespace

// The retail symbologies against scripts/make-barcode-dumps.sh: each generator's make() must
// give the rows the zint tool makes from the data digits it hands libzint.
TEST(GoldenDumps, RetailSymbolsMatchTheReferenceEncoder)
{
    const struct { const char* fixture; std::function<BarcodeData()> encode; } cases[] = {
        {"ean8-1234567", [] { return ean8("1234567"); }},
        {"ean8-1234567", [] { return ean8("12345670"); }},
        {"ean8-1234567", [] { return ean8("12345678"); }},
        {"ean8-1234567", [] { return ean8("1234-567"); }},
        {"ean8-0000000", [] { return ean8(""); }},
        {"ean8-5512345", [] { return ean8("55123457"); }},
        {"upca-12345678901", [] { return upca("12345678901"); }},
        {"upca-12345678901", [] { return upca("123456789012"); }},
        {"upca-12345678901", [] { return upca("123456789013"); }},
        {"upca-12345678901", [] { return upca("12-3456-78901"); }},
        {"upca-03600029145", [] { return upca("036000291452"); }},
        {"ndc-31234567890", [] { return ndc("3-1234-5678-90"); }},
        {"ndc-31234567890", [] { return ndc("1234567890"); }},
        {"ndc-31234567890", [] { return ndc("12345678901"); }},
        {"ndc-30000000000", [] { return ndc("300000000001"); }},
        {"ndc-30000000000", [] { return ndc(""); }},
        {"upce-0123456", [] { return upce(0, "123456"); }},
        {"upce-0123456", [] { return upce(0, "1234565"); }},
        {"upce-0123456", [] { return upce(0, "1234569"); }},
        {"upce-1123456", [] { return upce(1, "1234562"); }},
        {"upce-0123453", [] { return upce(0, "123453"); }},
        {"isbn13-978123456789", [] { return isbn13(0, "123456789"); }},
        {"isbn13-978123456789", [] { return isbn13(0, "1234567890"); }},
        {"isbn13-979123456789", [] { return isbn13(1, "123456789"); }},
        {"addon-51000", [] { return isbnAddon(1, "10"); }},
        {"addon-90000", [] { return isbnAddon(1, "500"); }},
        {"addon-12345", [] { return isbnAddon(7, "12345"); }},
        // The add-ons as the generators encode them.
        {"addon-12", [] { return encodeEanAddon("12"); }},
        {"addon-12345", [] { return encodeEanAddon("12345"); }},
    };
    for (const auto& c : cases) {
        // Rows that share a fixture get the same trace, so it names the fixture and not the input.
        SCOPED_TRACE(c.fixture);
        barcodestest::expectRowsMatchDump(c.fixture, c.encode());
    }
}
