/*
 * Renders Code 93 symbols to an image and reads them back with ZXing and, where it is installed,
 * zbarimg. The main test compares three results with one expected text: the generator's repaired
 * data and the output of each decoder. The other two check that a width adjustment leaves the
 * image unchanged and that the decoders report nothing when asked for another symbology, without
 * which a successful reading would prove little.
 */
#include "barcodes/GeneratorsFactory.h"
#include "barcodes/IFullASCIICharSet.h"
#include "barcodes/IMainText.h"
#include "barcodes/generators/Code93Generator.h"

#include "../common/FixedMeasurement.h"
#include "Decoders.h"
#include "QImageCanvas.h"

#include <gtest/gtest.h>

#include <string>

using namespace BarcodesLib;
using barcodestest::FixedMeasurement;

namespace {

// 8 pixels per module and a quiet zone of 10 modules.
constexpr double kModule = Code93Generator::sdDefLineWidth;
// Dividing by the module width cancels it, so a module covers 8 pixels whatever the default width
// is, and the quiet zone comes to 80 pixels.
constexpr double kPixelsPerMm = 8 / kModule;
constexpr double kQuietZone = 10 * kModule;

} // namespace

// Whatever validates must decode to the data that was encoded; rejected data is drawn (and
// decodes) in its repaired form.
TEST(Decode, Code93SymbolsReadBackAsTheirData)
{
    // Without full ASCII, lower-case letters are valid and are read back in upper case; in "abc!"
    // it is the "!" that is rejected and dropped. In full ASCII a lower-case letter takes two
    // symbol characters, a shift and a letter, so 52 of them fill the same 104 places as 104
    // capitals.
    const struct {
        std::string text;
        bool fullASCII;
        int validation;
        std::string decoded;
    } cases[] = {
        {"barcode", false, ValidationResult::Valid, "BARCODE"},
        {"TEST-93 $/+%.", false, ValidationResult::Valid, "TEST-93 $/+%."},
        {"0123456789", false, ValidationResult::Valid, "0123456789"},
        {"Code 93 {ok}!", true, ValidationResult::Valid, "Code 93 {ok}!"},
        {"abc!", false, ValidationResult::IncorrectSymbols, "ABC"},
        {std::string(40, 'Z'), false, ValidationResult::Valid, std::string(40, 'Z')},
        // Every character each mode accepts.
        {"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%", false, ValidationResult::Valid,
         "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%"},
        {" !\"#$%&'()*+,-./:;<>?`{|}~az", true, ValidationResult::Valid, " !\"#$%&'()*+,-./:;<>?`{|}~az"},
        // The longest data: 105 letters validate, 104 are drawn; 52 lower-case letters fill full ASCII.
        {std::string(105, 'A'), false, ValidationResult::Valid, std::string(104, 'A')},
        {std::string(52, 'q'), true, ValidationResult::Valid, std::string(52, 'q')},
    };
    const GeneratorsFactory factory;
    const FixedMeasurement m;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto generator = factory.create("code-93");
        ASSERT_TRUE(generator);
        dynamic_cast<IFullASCIICharSet&>(*generator).setFullASCII(c.fullASCII);
        auto& data = dynamic_cast<IMainText&>(*generator);
        data.setMainText(c.text);
        EXPECT_EQ(generator->Validate(), c.validation);
        EXPECT_EQ(data.fixedMainText(), c.decoded);

        const QImage image = barcodestest::renderGenerator(*generator, m, kPixelsPerMm, kQuietZone);
        const auto zxing = barcodestest::decodeWithZXing(image, "Code93");
        // The optional must hold a value before it is dereferenced below. A failed ASSERT leaves
        // the whole test, so the remaining rows are not run.
        ASSERT_TRUE(zxing.has_value()) << "ZXing found no Code 93 symbol";
        EXPECT_EQ(*zxing, c.decoded);

        bool zbarAvailable = false;
        const auto zbar = barcodestest::decodeWithZbar(image, &zbarAvailable, "code93");
        // A machine without zbarimg skips this half, and the ZXing reading above still counts.
        if (zbarAvailable) {
            ASSERT_TRUE(zbar.has_value()) << "zbarimg found no Code 93 symbol";
            EXPECT_EQ(*zbar, c.decoded);
        }
    }
}

TEST(Decode, WidthAdjustmentDoesNotChangeTheSymbol)
{
    Code93Generator g;
    g.setMainText("ADJUST");
    const FixedMeasurement m;
    const QImage plain = barcodestest::renderGenerator(g, m, kPixelsPerMm, kQuietZone);
    g.setWidthAdjustment(1);
    const QImage adjusted = barcodestest::renderGenerator(g, m, kPixelsPerMm, kQuietZone);
    EXPECT_EQ(plain, adjusted);  // the test canvas ignores the adjustment; the geometry must too
    const auto decoded = barcodestest::decodeWithZXing(adjusted, "Code93");
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, "ADJUST");
}

// The decoders only count a symbol of the symbology asked for.
TEST(Decode, DecodersLookForTheRequestedSymbologyOnly)
{
    Code93Generator g;
    g.setMainText("ONLY93");
    const FixedMeasurement m;
    const QImage image = barcodestest::renderGenerator(g, m, kPixelsPerMm, kQuietZone);
    EXPECT_EQ(barcodestest::decodeWithZXing(image, "Code93"), std::optional<std::string>("ONLY93"));
    EXPECT_FALSE(barcodestest::decodeWithZXing(image, "Code39").has_value());
    // An unknown format name must give no result; it must not widen the search to every format,
    // which would find the symbol.
    EXPECT_FALSE(barcodestest::decodeWithZXing(image, "NoSuchFormat").has_value());
    bool zbarAvailable = false;
    const auto zbar = barcodestest::decodeWithZbar(image, &zbarAvailable, "code39");
    if (zbarAvailable) {
        EXPECT_FALSE(zbar.has_value());
    }
}
