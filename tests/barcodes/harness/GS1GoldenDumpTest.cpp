/*
 * Compares the rows each GS1 generator encodes with stored dumps, without drawing anything. Each
 * case pairs a fixture name and a row count with a function that builds a generator, sets it up
 * and returns make(); the loop runs that function and passes the result to expectRowsMatchDump().
 */
#include "barcodes/IDataBarExpandedStacked.h"
#include "barcodes/gs1/DataBarExpandedGenerators.h"
#include "barcodes/gs1/DataBarGTINGenerators.h"
#include "barcodes/gs1/GS1_128Generator.h"
#include "barcodes/gs1/GS1_DataMatrixGenerator.h"

#include "GoldenDump.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace BarcodesLib;

namespace {

// A fresh generator for each call, so no setting leaks between cases; without a setUp it encodes
// the generator's default data. T must be named by the caller, as it cannot be deduced from a
// lambda.
template <class T>
BarcodeData encode(const std::function<void(T&)>& setUp = {})
{
    T generator;
    if (setUp)
        setUp(generator);
    return generator.make();
}

template <class T>
std::function<BarcodeData()> items(const std::vector<GS1Item>& list)
{
    // The outer lambda copies the list and can be run later; the inner one may refer to that copy,
    // since it is used up before encode() returns.
    return [list] { return encode<T>([&](T& g) { g.setGS1Items(list); }); };
}

} // namespace

// The fixtures come from scripts/make-barcode-dumps.sh; each generator's rows must match them.
TEST(GS1GoldenDumps, RowsMatchTheReferenceEncoder)
{
    const std::vector<GS1Item> threeElements{
        {0, "01", "98898765432106"}, {0, "10", "AB(1)"}, {0, "21", "x-7"}};
    const struct { const char* fixture; int rows; std::function<BarcodeData()> encode; } cases[] = {
        {"gs1-128-01", 1, [] { return encode<GS1_128Generator>(); }},
        {"gs1-128-three", 1, items<GS1_128Generator>(threeElements)},
        {"gs1-datamatrix-01", 16, [] { return encode<GS1_DataMatrixGenerator>(); }},
        {"gs1-datamatrix-8x18", 8, [] {
             return encode<GS1_DataMatrixGenerator>([](GS1_DataMatrixGenerator& g) {
                 // No symbol width is needed, because the dump holds modules and not millimetres.
                 g.setGS1Items({{0, "10", "1"}});
                 g.setAutomaticSetup(false);
                 g.setAdjustSize(24);
             });
         }},
        // The DataBar GTIN symbols encode the first 13 digits; libzint adds the check digit.
        {"databar-omni", 1, [] { return encode<DataBarOmniGenerator>(); }},
        {"databar-omni", 1, [] { return encode<DataBarTruncatedGenerator>(); }},
        {"databar-omni", 1, [] {
             // The fixture of the 14-digit default must match here too, and the truncated symbol
             // above shares it because it differs in height only.
             return encode<DataBarOmniGenerator>([](DataBarOmniGenerator& g) { g.setMainText("1234567890123"); });
         }},
        {"databar-stacked", 3, [] { return encode<DataBarStackedGenerator>(); }},
        {"databar-omni-stacked", 5, [] { return encode<DataBarOmniStackedGenerator>(); }},
        {"databar-limited", 1, [] { return encode<DataBarLimitedGenerator>(); }},
        {"databar-expanded", 1, [] { return encode<DataBarExpandedGenerator>(); }},
        {"databar-expanded-stacked-auto", 9, [] { return encode<DataBarExpandedStackedGenerator>(); }},
        {"databar-expanded-stacked-3", 5, [] {
             // Five rows are two symbol rows with three separators between them; the automatic
             // layout gives nine, which is three rows and six separators.
             return encode<DataBarExpandedStackedGenerator>(
                 [](DataBarExpandedStackedGenerator& g) { g.setRowWidth(3); });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const BarcodeData data = c.encode();
        EXPECT_EQ(data.rows, c.rows);
        barcodestest::expectRowsMatchDump(c.fixture, data);
    }
}
