/*
 * Encodes QR, Data Matrix and PDF417 symbols, paints them into an image and has independent
 * readers give the text back. A case configures a generator through its interfaces, checks what
 * Validate returns, takes the module count from make() and uses that count to scale the picture.
 * ZXing reads every symbol expected to be valid, while zbar is consulted for QR only, where it is
 * installed and returns the bytes unchanged. Settings that fail validation are checked for an
 * empty result instead in the table tests. The reserved-square test works differently: it lets
 * Validate decide which combinations must be readable.
 */
#include "barcodes/GeneratorsFactory.h"
#include "barcodes/IAdjustSize.h"
#include "barcodes/ICols.h"
#include "barcodes/IErrorCorrection.h"
#include "barcodes/IGenerator2D.h"
#include "barcodes/IMainText.h"
#include "barcodes/IQRCodeSpecific.h"
#include "barcodes/ISquareSymbol.h"
#include "barcodes/generators/DataMatrixGenerator.h"
#include "barcodes/generators/PDF417Generator.h"
#include "barcodes/generators/QRGenerator.h"

#include "../common/FixedMeasurement.h"
#include "Decoders.h"
#include "QImageCanvas.h"

#include <gtest/gtest.h>

#include <string>

using namespace BarcodesLib;
using barcodestest::FixedMeasurement;

namespace {

// Renders a two-dimensional symbol of `modules` modules across at 4 pixels per module with a
// quiet zone of 4 modules.
QImage render(const IGenerator& generator, int modules)
{
    // The symbol's width divided by its modules gives the millimetres per module. A 36 mm symbol
    // with 16 modules has modules of 2.25 mm, so the scale is 4 / 2.25 pixels per mm and the 9 mm
    // quiet zone comes to 16 pixels. A count of 0 would leave no usable scale, so the table tests
    // skip symbols that were not encoded.
    const double width = generator.size(nullptr).width;
    const double module = width / modules;
    return barcodestest::renderGenerator(generator, FixedMeasurement(), 4 / module, 4 * module);
}

struct QRCase
{
    std::string text;
    bool automatic;
    int level;
    // Counts from 0, so it is one less than the QR version: 0 stands for version 1 with 21
    // modules, 39 for version 40 with 177.
    int version;
    int mask;
    int validation;
    bool zbar;  // zbar reads the bytes back unchanged
};

void setUpQR(IGenerator& generator, const QRCase& c)
{
    // Each cast is to a reference, so a generator that lacks one of these interfaces throws
    // std::bad_cast and the test fails there.
    dynamic_cast<IMainText&>(generator).setMainText(c.text);
    dynamic_cast<IGenerator2D&>(generator).setAutomaticSetup(c.automatic);
    dynamic_cast<IErrorCorrection&>(generator).setErrorCorrection(c.level);
    dynamic_cast<IAdjustSize&>(generator).setAdjustSize(c.version);
    dynamic_cast<IQRCodeSpecific&>(generator).setBitMaskIndex(c.mask);
}

} // namespace

// Whatever validates decodes to the main text; what does not validate is not drawn.
TEST(Decode, QRSymbolsReadBackAsTheirData)
{
    // The literals with UTF-8 are split before the "e" because a hex escape takes in all hex
    // digits that follow, and "e" is one. The case that is too long has 23 bytes, while version 1
    // at level H holds 7 in byte mode.
    std::vector<QRCase> cases{
        {"Sample Text", true, 0, 0, 0, ValidationResult::Valid, true},
        {"Sample Text", false, 0, 0, 0, ValidationResult::Valid, true},
        {"HELLO", false, 3, 0, 0, ValidationResult::Valid, true},
        {"Sample Text", false, 1, 9, 0, ValidationResult::Valid, true},
        {"Sample Text", false, 2, 9, 0, ValidationResult::Valid, true},
        {"Sample Text", false, 3, 39, 0, ValidationResult::Valid, true},
        {std::string(2331, 'x'), false, 0, 39, 0, ValidationResult::Valid, true},
        {"https://example.com/ticket?id=000123&seat=14F", true, 3, 0, 0, ValidationResult::Valid, true},
        // libzint 2.11.1 ignores an unknown level or version: a valid automatic symbol.
        {"Sample Text", false, 4, 3, 0, ValidationResult::Valid, true},
        {"Sample Text", false, 0, 40, 0, ValidationResult::Valid, true},
        {"Sample Text version 1 H", false, 3, 0, 0, ValidationResult::TooMuchData, false},
        // zbar turns UTF-8 into something else; ZXing keeps it.
        {"Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC 5", true, 0, 0, 0, ValidationResult::Valid, false},
    };
    // QR Code defines eight mask patterns; index 1 to 8 covers them next to the 0 used in the
    // table. The mask number is part of the text, so each symbol has its own data.
    for (int mask = 1; mask <= 8; ++mask)
        cases.push_back({"mask " + std::to_string(mask), false, 1, 1, mask, ValidationResult::Valid, true});

    const GeneratorsFactory factory;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40) + " level " + std::to_string(c.level) + " version "
                     + std::to_string(c.version) + " mask " + std::to_string(c.mask));
        const auto generator = factory.create("qr-code");
        // A failed assertion leaves the whole test and not just this case, so the cases after it
        // are not run.
        ASSERT_TRUE(generator);
        setUpQR(*generator, c);
        EXPECT_EQ(generator->Validate(), c.validation);
        const BarcodeData data = dynamic_cast<const QRGenerator&>(*generator).make();
        if (c.validation != ValidationResult::Valid) {
            // Rejected data has no modules, and the loop must move on before rendering divides by
            // that width.
            EXPECT_EQ(data.width, 0);
            continue;
        }
        // The size follows from the version only when the version is chosen by hand and in range.
        // Index 9, for example, gives 21 + 36 = 57 modules; index 40 falls back to an automatic
        // size and is not checked.
        if (!c.automatic && c.version >= 0 && c.version < 40) {
            EXPECT_EQ(data.width, 21 + 4 * c.version);
        }
        EXPECT_EQ(dynamic_cast<const IMainText&>(*generator).fixedMainText(), c.text);
        const QImage image = render(*generator, data.width);
        const auto zxing = barcodestest::decodeWithZXing(image, "QRCode");
        ASSERT_TRUE(zxing.has_value()) << "ZXing found no QR Code";
        EXPECT_EQ(*zxing, c.text);
        if (!c.zbar)
            continue;
        // Tells a missing zbar from a failed reading: without the program the case passes on ZXing
        // alone.
        bool zbarAvailable = false;
        const auto zbar = barcodestest::decodeWithZbar(image, &zbarAvailable, "qrcode");
        if (zbarAvailable) {
            ASSERT_TRUE(zbar.has_value()) << "zbarimg found no QR Code";
            EXPECT_EQ(*zbar, c.text);
        }
    }
}

// What Validate passes with a reserved square must still decode. Measured with ZXing: reduce 0
// never decodes; reduce 4 fails at version 20 Q and H and version 40 M, while the rule also
// refuses version 40 L, Q and H, which still decode.
TEST(Decode, QRReservedSquaresThatValidateDecode)
{
    int passed = 0;
    for (int version : {5, 10, 20, 40}) {
        for (int level = 0; level < 4; ++level) {
            for (int reduce : {0, 4}) {
                SCOPED_TRACE("version " + std::to_string(version) + " level " + std::to_string(level) + " reduce "
                             + std::to_string(reduce));
                QRGenerator g;
                g.setAutomaticSetup(false);
                // The loop uses real version numbers, so the index is one lower, and the module
                // count below is 17 + 4 * version: 37 for version 5, 177 for version 40.
                g.setAdjustSize(version - 1);
                g.setErrorCorrection(level);
                g.setReserveEmptySpace(true);
                g.setReduceEmptySpace(reduce);
                const int result = g.Validate();
                // Decoding is attempted for refused combinations too, but its result counts only
                // when Validate accepts the settings.
                const auto decoded = barcodestest::decodeWithZXing(render(g, 17 + 4 * version), "QRCode");
                if (result == ValidationResult::Valid) {
                    ++passed;
                    ASSERT_TRUE(decoded.has_value());
                    EXPECT_EQ(*decoded, "Sample Text");
                } else {
                    EXPECT_EQ(result, ValidationResult::InvalidOptions);
                }
            }
        }
    }
    // Without this the test would pass even if Validate refused every combination.
    EXPECT_GT(passed, 0);
}

TEST(Decode, DataMatrixSymbolsReadBackAsTheirData)
{
    // The square flag matters for automatic sizing: the same text gives 16 x 16 with it and 8 x 32
    // without. With a manual size the index alone decides, so index 24 gives 8 x 18 although the
    // flag is set. Data Matrix packs two digits into a codeword: "123456" needs 3, which just
    // fills 10 x 10.
    const struct {
        std::string text;
        bool automatic;
        bool square;
        int index;
        int validation;
        int rows, columns;
    } cases[] = {
        {"Sample Text", true, true, 0, ValidationResult::Valid, 16, 16},
        {"Sample Text", true, false, 0, ValidationResult::Valid, 8, 32},
        {"123456", false, true, 0, ValidationResult::Valid, 10, 10},
        {"12345678", false, true, 24, ValidationResult::Valid, 8, 18},
        {"Sample Text", false, true, 29, ValidationResult::Valid, 16, 48},
        {"Sample Text", false, true, 23, ValidationResult::Valid, 144, 144},
        {"Sample Text", false, true, 24, ValidationResult::TooMuchData, 0, 0},
        {"Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC 5", true, true, 0, ValidationResult::Valid, 18, 18},
        {std::string(500, 'Q') + "|" + std::string(300, '7'), true, true, 0, ValidationResult::Valid, 88, 88},
    };
    const GeneratorsFactory factory;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40) + " index " + std::to_string(c.index));
        const auto generator = factory.create("datamatrix");
        ASSERT_TRUE(generator);
        dynamic_cast<IMainText&>(*generator).setMainText(c.text);
        dynamic_cast<IGenerator2D&>(*generator).setAutomaticSetup(c.automatic);
        dynamic_cast<IGenerator2D&>(*generator).setSymbolWidth(36);
        dynamic_cast<ISquareSymbol&>(*generator).setSquareSymbol(c.square);
        dynamic_cast<IAdjustSize&>(*generator).setAdjustSize(c.index);
        EXPECT_EQ(generator->Validate(), c.validation);
        const BarcodeData data = dynamic_cast<const DataMatrixGenerator&>(*generator).make();
        EXPECT_EQ(data.rows, c.rows);
        EXPECT_EQ(data.width, c.columns);
        if (c.validation != ValidationResult::Valid)
            continue;
        const Size size = generator->size(nullptr);
        EXPECT_DOUBLE_EQ(size.width, 36);
        // The width stays at 36 mm and the height follows the module proportions, so modules are
        // square: 8 x 32 is 9 mm high and 16 x 48 is 12 mm high.
        EXPECT_DOUBLE_EQ(size.height, 36.0 * c.rows / c.columns);
        const auto zxing = barcodestest::decodeWithZXing(render(*generator, data.width), "DataMatrix");
        ASSERT_TRUE(zxing.has_value()) << "ZXing found no Data Matrix";
        EXPECT_EQ(*zxing, c.text);
    }
}

TEST(Decode, PDF417SymbolsReadBackAsTheirData)
{
    // Ten characters repeated 50 times make the 500 bytes used below.
    std::string longText;
    for (int i = 0; i < 50; ++i)
        longText += "Stubcraft-";
    const struct {
        std::string text;
        bool automatic;
        int level;
        int cols;
        int validation;
    } cases[] = {
        {"Sample Text", true, 0, 0, ValidationResult::Valid},
        {"Sample Text", false, 0, 0, ValidationResult::Valid},
        {"Sample Text", false, 4, 5, ValidationResult::Valid},
        {"Sample Text", false, 8, 19, ValidationResult::Valid},
        // One column cannot hold 500 bytes: encoded again with libzint's columns.
        {longText, false, 2, 0, ValidationResult::Valid},
        {longText, true, 0, 0, ValidationResult::Valid},
        {"Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC 5", true, 0, 0, ValidationResult::Valid},
        {"Sample Text", false, 9, 3, ValidationResult::InvalidOptions},
    };
    const GeneratorsFactory factory;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40) + " level " + std::to_string(c.level) + " cols " + std::to_string(c.cols));
        const auto generator = factory.create("pdf-417");
        ASSERT_TRUE(generator);
        dynamic_cast<IMainText&>(*generator).setMainText(c.text);
        dynamic_cast<IGenerator2D&>(*generator).setAutomaticSetup(c.automatic);
        dynamic_cast<IErrorCorrection&>(*generator).setErrorCorrection(c.level);
        auto& cols = dynamic_cast<ICols&>(*generator);
        cols.SetCols(c.cols);
        EXPECT_EQ(generator->Validate(), c.validation);
        // Encoding may fall back to another number of columns, yet the stored setting must keep
        // what the caller chose.
        EXPECT_EQ(cols.GetCols(), c.cols);
        const BarcodeData data = dynamic_cast<const PDF417Generator&>(*generator).make();
        if (c.validation != ValidationResult::Valid) {
            // Error correction level 9 is above the PDF417 range of 0 to 8, and such a symbol must
            // produce no rows at all.
            EXPECT_TRUE(data.lines.empty());
            continue;
        }
        const auto zxing = barcodestest::decodeWithZXing(render(*generator, data.width), "PDF417");
        ASSERT_TRUE(zxing.has_value()) << "ZXing found no PDF417 symbol";
        EXPECT_EQ(*zxing, c.text);
    }
}
