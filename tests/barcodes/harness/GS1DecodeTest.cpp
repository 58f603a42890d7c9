/*
 * Draws GS1 barcodes into images and reads them back with ZXing, in some tests also with zbar, so
 * that encoding and drawing are checked together. A test gets its generator by id from one shared
 * factory and reaches the setters it needs through dynamic_cast to the interface that holds them.
 * The generator must be fully set up before it is rendered, since the image is taken once and
 * handed to the decoders. The expected text is either the element string built by transmitted() or
 * the generator's own fixedMainText(), depending on how the decoder reports that symbology.
 */
#include "barcodes/GeneratorsFactory.h"
#include "barcodes/IAdjustSize.h"
#include "barcodes/IDataBarExpandedStacked.h"
#include "barcodes/IGS1Data.h"
#include "barcodes/IGenerator2D.h"
#include "barcodes/IMainText.h"
#include "barcodes/ISquareSymbol.h"
#include "barcodes/gs1/BaseGS1Data.h"
#include "barcodes/gs1/GS1Table.h"

#include "../common/FixedMeasurement.h"
#include "Decoders.h"
#include "QImageCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace BarcodesLib;
using barcodestest::FixedMeasurement;

namespace {

// 8 pixels per 0.254 mm module and a quiet zone of 12 modules.
constexpr double kPixelsPerMm = 8 / 0.254;
// In millimetres: 12 modules are 3.048 mm, which at 8 pixels per module is a margin of 96 pixels.
constexpr double kQuietZone = 12 * 0.254;

// What a reader transmits for an element string: AIs and repaired values without brackets, a
// group separator after every value of variable length but the last.
std::string transmitted(const std::vector<GS1Item>& items)
{
    // The first two digits of the AIs whose values need no separator after them; AIs of three or
    // four digits are matched by the same two digits.
    static const std::vector<std::string> fixedLength{"00", "01", "02", "03", "04", "11", "12", "13", "14", "15",
                                                      "16", "17", "18", "19", "20", "31", "32", "33", "34", "35",
                                                      "36", "41"};
    // Elements without a value or with an AI that has no pattern are dropped first, so that "last"
    // below means the last element kept. With a dropped element still in the list, the one before
    // it would get a separator that ends the text.
    std::vector<GS1Item> used;
    for (const GS1Item& item : items) {
        if (!item.value.empty() && !gs1::element(item.ai).pattern.empty())
            used.push_back(item);
    }
    std::string text;
    for (size_t i = 0; i < used.size(); ++i) {
        // For 01, 10 and 21 in the three-element case this gives 0198898765432106, then 10AB(1), a
        // separator, and 21x-7: 01 is of fixed length, and 21 is the last.
        text += used[i].ai + BaseGS1Data::fixElement(used[i].ai, used[i].value);
        const bool fixed = std::find(fixedLength.begin(), fixedLength.end(), used[i].ai.substr(0, 2))
            != fixedLength.end();
        if (!fixed && i + 1 < used.size())
            text += '\x1D';
    }
    return text;
}

// One set of elements with the code Validate() must return for it; the name labels failures
// through SCOPED_TRACE.
struct ElementCase
{
    const char* name;
    std::vector<GS1Item> items;
    int validation;
};

// Shared by the linear GS1-128 test and both Expanded tests, so a new case here must be readable
// in all three symbologies. A nonzero validation does not mean that nothing is drawn: the date and
// the unknown AI are still decoded, as repaired or with that element left out.
const std::vector<ElementCase>& elementCases()
{
    static const std::vector<ElementCase> cases{
        {"default", {{0, "01", "98898765432106"}}, 0},
        {"parentheses in a value", {{0, "10", "AB(1)"}}, 0},
        {"hyphenated date, drawn repaired", {{0, "11", "2024-12-31"}}, 4},
        {"unknown AI skipped", {{0, "7", "X"}, {0, "10", "LOT7"}}, 11},
        {"three elements", {{0, "01", "98898765432106"}, {0, "10", "AB(1)"}, {0, "21", "x-7"}}, 0},
    };
    return cases;
}

std::shared_ptr<IGenerator> create(const char* id)
{
    static const GeneratorsFactory factory;
    auto generator = factory.create(id);
    EXPECT_TRUE(generator) << id;
    return generator;
}

// The cast is to a reference, so a generator without IGS1Data throws std::bad_cast and fails the
// test instead of going on with its default data.
void setItems(IGenerator& generator, const std::vector<GS1Item>& items)
{
    dynamic_cast<IGS1Data&>(generator).setGS1Items(items);
}

// Compares only when the decoder reports itself available; otherwise the check passes without a
// result. The ASSERT leaves this helper alone, so the calling test goes on to its next case.
void expectZbar(const QImage& image, const char* symbology, const std::string& expected)
{
    bool available = false;
    const auto zbar = barcodestest::decodeWithZbar(image, &available, symbology);
    if (available) {
        ASSERT_TRUE(zbar.has_value()) << "zbarimg found no symbol";
        EXPECT_EQ(*zbar, expected);
    }
}

} // namespace

// ZXing and zbar must both return the unbracketed form, separators included. A failed ASSERT in
// the loop ends the whole test, so later cases are then not run.
TEST(GS1Decode, GS1_128ReadsAsItsElementString)
{
    const FixedMeasurement m;
    for (const ElementCase& c : elementCases()) {
        SCOPED_TRACE(c.name);
        const auto g = create("gs1-128");
        setItems(*g, c.items);
        EXPECT_EQ(g->Validate(), c.validation);
        const QImage image = barcodestest::renderGenerator(*g, m, kPixelsPerMm, kQuietZone);
        const auto zxing = barcodestest::decodeWithZXing(image, "Code128");
        ASSERT_TRUE(zxing.has_value()) << "ZXing found no Code 128 symbol";
        EXPECT_EQ(*zxing, transmitted(c.items));
        expectZbar(image, "code128", transmitted(c.items));
    }
}

TEST(GS1Decode, GS1DataMatrixReadsAsItsElementString)
{
    const std::vector<GS1Item> threeElements{{0, "01", "98898765432106"}, {0, "10", "AB(1)"}, {0, "21", "x-7"}};
    const struct {
        const char* name;
        std::vector<GS1Item> items;
        // Left empty where the generator's automatic setup is to be used.
        std::function<void(IGenerator&)> setUp;
    } cases[] = {
        {"automatic square", threeElements, {}},
        {"automatic rectangular", {{0, "01", "98898765432106"}},
         [](IGenerator& g) { dynamic_cast<ISquareSymbol&>(g).setSquareSymbol(false); }},
        {"8x18 at 36 mm", {{0, "10", "1"}},
         [](IGenerator& g) {
             // The automatic setup is switched off so that the size chosen below counts. Size 24
             // is 18 columns by 8 rows, so a width of 36 gives modules of 2 mm.
             dynamic_cast<IGenerator2D&>(g).setAutomaticSetup(false);
             dynamic_cast<IGenerator2D&>(g).setSymbolWidth(36);
             dynamic_cast<IAdjustSize&>(g).setAdjustSize(24);
         }},
        {"16x16 at 20 mm", {{0, "11", "2024-12-31"}},
         [](IGenerator& g) {
             dynamic_cast<IGenerator2D&>(g).setAutomaticSetup(false);
             dynamic_cast<IGenerator2D&>(g).setSymbolWidth(20);
             dynamic_cast<IAdjustSize&>(g).setAdjustSize(3);
         }},
    };
    const FixedMeasurement m;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto g = create("gs1-datamatrix");
        setItems(*g, c.items);
        // Calling an empty std::function would throw, so the automatic case without a function
        // skips this.
        if (c.setUp)
            c.setUp(*g);
        // 400 pixels across the symbol, at least 8 per module for up to 48 columns.
        const double width = g->size(&m).width;
        // The scale follows the symbol's own width, because the module size differs between the
        // cases. At 36 mm it is about 11.1 pixels per mm, or 22 per module of 2 mm; the quiet zone
        // of width / 8 is 50 pixels at any width.
        const QImage image = barcodestest::renderGenerator(*g, m, 400 / width, width / 8);
        const auto zxing = barcodestest::decodeWithZXing(image, "DataMatrix");
        ASSERT_TRUE(zxing.has_value()) << "ZXing found no Data Matrix symbol";
        EXPECT_EQ(*zxing, transmitted(c.items));
    }
}

TEST(GS1Decode, DataBarGTINSymbolsReadAsTheRepairedGTIN)
{
    // Code 0 covers 13 digits and 14 with the right check digit, which is 1 for 1234567890123.
    // Ending in 4 instead gives 2, too few digits 1, too many 3, and a letter 4. Each text is
    // still drawn and must decode.
    const struct { const char* text; int validation; } texts[] = {
        {"1234567890123", 0}, {"12345678901231", 0}, {"12345678901234", 2}, {"123", 1},
        {"123456789012345", 3}, {"12a45678901231", 4},
    };
    const FixedMeasurement m;
    for (const char* id : {"databar-omnidirectional", "databar-truncated", "databar-stacked",
                           "databar-stacked-omnidirectional"}) {
        for (const auto& t : texts) {
            SCOPED_TRACE(std::string(id) + " " + t.text);
            const auto g = create(id);
            auto& data = dynamic_cast<IMainText&>(*g);
            data.setMainText(t.text);
            EXPECT_EQ(g->Validate(), t.validation);
            // Taken from the generator after the text is set, so it holds the repaired number that
            // the bars must carry, not the input.
            const std::string gtin = data.fixedMainText();
            const QImage image = barcodestest::renderGenerator(*g, m, kPixelsPerMm, kQuietZone);
            const auto zxing = barcodestest::decodeWithZXing(image, "DataBar");
            ASSERT_TRUE(zxing.has_value()) << "ZXing found no DataBar symbol";
            EXPECT_EQ(*zxing, gtin);
            // zbar reports the GTIN with its AI in front, while ZXing returns the bare number.
            expectZbar(image, "databar", "01" + gtin);
        }
    }
}

// ZXing-cpp 1.4 reads Expanded as "(AI)value" but misses a lone (01) element, which zbar
// reads; zbar garbles what follows a value of variable length and reads one row of the stacked
// symbol only, so each decoder checks what it reads.
TEST(GS1Decode, DataBarExpandedReadsAsItsElementString)
{
    const FixedMeasurement m;
    for (const ElementCase& c : elementCases()) {
        SCOPED_TRACE(c.name);
        const auto g = create("databar-expanded");
        setItems(*g, c.items);
        EXPECT_EQ(g->Validate(), c.validation);
        const std::string printed = dynamic_cast<IGS1Data&>(*g).fixedMainText();
        const QImage image = barcodestest::renderGenerator(*g, m, kPixelsPerMm, kQuietZone);
        // The default case is thus read by zbar alone, the three elements and the unknown AI by
        // ZXing alone, and the two other single elements by both.
        const bool loneGTIN = c.items.size() == 1 && c.items[0].ai == "01";
        const auto zxing = barcodestest::decodeWithZXing(image, "DataBarExpanded");
        if (!loneGTIN) {
            ASSERT_TRUE(zxing.has_value()) << "ZXing found no DataBar Expanded symbol";
            EXPECT_EQ(*zxing, printed);
        }
        if (loneGTIN || c.items.size() == 1)
            expectZbar(image, "databar-exp", transmitted(c.items));
    }
}

TEST(GS1Decode, DataBarExpandedStackedReadsAsItsElementString)
{
    const FixedMeasurement m;
    // Four row widths with five element cases make 20 symbols. For a lone (01) element the symbol
    // is validated and rendered, but its reading is not compared.
    for (int rowWidth : {0, 1, 3, 15}) {
        for (const ElementCase& c : elementCases()) {
            SCOPED_TRACE(std::string(c.name) + " row width " + std::to_string(rowWidth));
            const auto g = create("databar-expanded-stacked");
            setItems(*g, c.items);
            // Set before the rendering, since it decides how the symbol is split into rows.
            dynamic_cast<IDataBarExpandedStacked&>(*g).setRowWidth(rowWidth);
            EXPECT_EQ(g->Validate(), c.validation);
            const std::string printed = dynamic_cast<IGS1Data&>(*g).fixedMainText();
            const QImage image = barcodestest::renderGenerator(*g, m, kPixelsPerMm, kQuietZone);
            const auto zxing = barcodestest::decodeWithZXing(image, "DataBarExpanded");
            if (c.items.size() == 1 && c.items[0].ai == "01")
                continue;  // ZXing-cpp 1.4 misses a lone (01) element
            ASSERT_TRUE(zxing.has_value()) << "ZXing found no DataBar Expanded symbol";
            EXPECT_EQ(*zxing, printed);
        }
    }
}
