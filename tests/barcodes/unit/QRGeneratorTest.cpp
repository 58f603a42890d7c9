/*
 * Checks the QR generator against libzint itself: the modules from make() have to equal those of a
 * direct encode with the options that the settings should turn into. The setters only store or
 * clamp values; make(), Validate() and draw() then work from the stored state. A second group
 * covers the square that can be cleared in the middle of the symbol: where it lies, that nothing
 * around it changes, and when it costs more error correction than Validate() allows. The last test
 * derives the capacity of each version and level to check the error correction table that this
 * limit rests on.
 */
#include "barcodes/generators/QRGenerator.h"

#include "barcodes/ValidationResult.h"

#include "../common/DirectEncode.h"
#include "../common/ModuleGrid.h"
#include "../common/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

using namespace BarcodesLib;
using barcodestest::directEncode;
using barcodestest::RecordingCanvas;

namespace {

// Labels are separated by commas, so there is one more label than commas; an empty string counts
// as one label.
int labelCount(const std::string& values)
{
    return static_cast<int>(std::count(values.begin(), values.end(), ',')) + 1;
}

// The index starts at 0 and must be below labelCount(): past the last comma find() returns npos,
// and npos + 1 wraps to 0, which leads back to the first label. For the last label the length is
// npos - start, which substr() cuts at the end of the string.
std::string label(const std::string& values, int index)
{
    size_t start = 0;
    for (int i = 0; i < index; ++i)
        start = values.find(',', start) + 1;
    return values.substr(start, values.find(',', start) - start);
}

// The cleared modules of a reserved square: those dark without the square and light with it
// are counted by the caller; here every module inside [first, first + side) must be light.
bool squareIsLight(const BarcodeData& data, int first, int side)
{
    // A side of 0 skips the loops and gives true. A square that reaches outside the symbol makes
    // at() throw, so the test fails instead of reading foreign memory.
    for (int r = first; r < first + side; ++r) {
        for (int c = first; c < first + side; ++c) {
            if (data.lines.at(static_cast<size_t>(r)).at(static_cast<size_t>(c)))
                return false;
        }
    }
    return true;
}

} // namespace

TEST(QRGenerator, StartsWithItsSampleAndDefaults)
{
    QRGenerator g;
    EXPECT_EQ(g.mainText(), "Sample Text");
    EXPECT_EQ(g.fixedMainText(), "Sample Text");
    EXPECT_TRUE(g.automaticSetup());
    EXPECT_EQ(g.symbolWidth(), 42.0);
    EXPECT_EQ(g.errorCorrection(), 0);
    EXPECT_EQ(g.adjustSize(), 0);
    EXPECT_EQ(g.bitMaskIndex(), 0);
    EXPECT_EQ(g.reduceEmptySpace(), 4);
    EXPECT_FALSE(g.reserveEmptySpace());
    EXPECT_TRUE(g.centerEmptySpace());
    const Size s = g.size(nullptr);
    EXPECT_EQ(s.width, 42.0);
    EXPECT_EQ(s.height, 42.0);
    EXPECT_EQ(g.Validate(), ValidationResult::Valid);
    EXPECT_STREQ(QRGenerator::uniqueId(), "qr-code");
    EXPECT_STREQ(QRGenerator::uniqueName(), "QR Code");

    // Automatic setup asks for level L and leaves version and mask to libzint.
    const BarcodeData data = g.make();
    EXPECT_EQ(data.error, 0);
    EXPECT_EQ(data.lines, directEncode({BARCODE_QRCODE, 1, 0, 0}, "Sample Text").lines);
}

TEST(QRGenerator, ValueLists)
{
    QRGenerator g;
    EXPECT_EQ(g.errorCorrectionValues(), "~20% (Level L),~37% (Level M),~55% (Level Q),~65% (Level H)");
    EXPECT_EQ(g.bitMaskValues(), "Auto,1,2,3,4,5,6,7,8");
    const std::string sizes = g.adjustSizeValues();
    ASSERT_EQ(labelCount(sizes), 40);
    for (int k = 0; k < 40; ++k) {
        SCOPED_TRACE(k);
        // Version 1 has 21 modules per side and each further version adds 4, so index 0 is 21x21
        // and index 39, version 40, is 177x177.
        const std::string side = std::to_string(21 + 4 * k);
        EXPECT_EQ(label(sizes, k), side + "x" + side);
    }
}

TEST(QRGenerator, SettersClampOnlyMaskAndReduction)
{
    QRGenerator g;
    // Mask 0 means automatic, and 1 to 8 name a fixed mask, so input is limited to 0 to 8. The
    // reduction is limited only from below. Level and size are stored as given, even when no list
    // entry matches them.
    const struct { int in; int mask; } masks[] = {{9, 8}, {-1, 0}, {5, 5}, {1000, 8}, {std::numeric_limits<int>::min(), 0}};
    for (const auto& c : masks) {
        SCOPED_TRACE(c.in);
        g.setBitMaskIndex(c.in);
        EXPECT_EQ(g.bitMaskIndex(), c.mask);
    }
    g.setReduceEmptySpace(-3);
    EXPECT_EQ(g.reduceEmptySpace(), 0);
    g.setReduceEmptySpace(7);
    EXPECT_EQ(g.reduceEmptySpace(), 7);
    g.setErrorCorrection(17);
    EXPECT_EQ(g.errorCorrection(), 17);
    g.setAdjustSize(-5);
    EXPECT_EQ(g.adjustSize(), -5);

}

// Fixed setup hands libzint level index + 1, version index + 1 and the mask index shifted by 8.
TEST(QRGenerator, FixedSetupReachesLibzint)
{
    // libzint reads the mask from the second byte of its third option, so index 8 becomes 8 × 256
    // = 2048 and index 0 leaves the choice to the library. Levels and versions count from 1 there
    // and from 0 in the setters.
    const struct { int level, version, mask; int option1, option2, option3; } cases[] = {
        {3, 4, 8, 4, 5, 2048},
        {0, 0, 1, 1, 1, 256},
        {1, 9, 0, 2, 10, 0},
        {2, 39, 4, 3, 40, 1024},
        // Indexes libzint does not know reach it unchanged; it ignores them.
        {4, 40, 0, 5, 41, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.version) + "/" + std::to_string(c.mask));
        QRGenerator g;
        g.setAutomaticSetup(false);
        g.setErrorCorrection(c.level);
        g.setAdjustSize(c.version);
        g.setBitMaskIndex(c.mask);
        const BarcodeData expected = directEncode({BARCODE_QRCODE, c.option1, c.option2, c.option3}, "Sample Text");
        ASSERT_EQ(expected.error, 0);
        EXPECT_EQ(g.make().lines, expected.lines);
        EXPECT_EQ(g.Validate(), ValidationResult::Valid);
    }
    // The mask applies under automatic setup too.
    QRGenerator g;
    g.setBitMaskIndex(3);
    EXPECT_EQ(g.make().lines, directEncode({BARCODE_QRCODE, 1, 0, 768}, "Sample Text").lines);
}

TEST(QRGenerator, ValidateAndFailedEncodes)
{
    // Version 1 has 26 codewords, 17 of them error correction at level H. The 9 left hold 72 bits;
    // 4 for the mode and 8 for the length leave 60, enough for 7 bytes but not 8. The last text is
    // built with an explicit length because it starts with a zero byte, which would otherwise end
    // it.
    const struct { const char* name; std::string text; bool automatic; int level, version; int result; } cases[] = {
        {"empty", "", true, 0, 0, ValidationResult::NotEnoughData},
        {"version 1 H holds 7 bytes", std::string(7, 'a'), false, 3, 0, ValidationResult::Valid},
        {"too long for version 1 H", std::string(8, 'a'), false, 3, 0, ValidationResult::TooMuchData},
        {"too long for any version", std::string(2954, 'a'), true, 0, 0, ValidationResult::TooMuchData},
        {"longest byte text", std::string(2953, 'a'), true, 0, 0, ValidationResult::Valid},
        {"any bytes", std::string("\0\xFF\xC3\xA9\n", 5), true, 0, 0, ValidationResult::Valid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QRGenerator g;
        g.setMainText(c.text);
        g.setAutomaticSetup(c.automatic);
        g.setErrorCorrection(c.level);
        g.setAdjustSize(c.version);
        EXPECT_EQ(g.Validate(), c.result);
        EXPECT_EQ(g.fixedMainText(), c.text);
        EXPECT_EQ(g.size(nullptr).width, 42.0);
        RecordingCanvas canvas;
        g.draw(&canvas, nullptr, {0, 0});
        // A failed encode draws nothing, although size() still reports the full symbol width.
        EXPECT_EQ(canvas.rects.empty(), c.result != ValidationResult::Valid);
    }
}

TEST(QRGenerator, ReservedSquareFollowsSizeLevelAndReduction)
{
    // The square lies in the middle of the symbol. Symbol sides are odd, so equal margins need an
    // odd side: 33 modules at level H split into 12 + 9 + 12 when centred, and into 13 + 8 + 12
    // otherwise. The reduction comes off both edges, so 4 takes this square from 17 modules to 9.
    // When nothing is left, first and side are both 0.
    const struct {
        const char* name;
        int version;  // 0: automatic setup
        int level;
        int reduce;
        bool centered;
        int first, side;
    } cases[] = {
        {"21 modules", 1, -1, 4, true, 0, 0},
        {"33 modules, automatic", 4, -1, 4, true, 16, 1},
        {"33 modules, level H", 4, 3, 4, true, 12, 9},
        {"33 modules, level H, not centred", 4, 3, 4, false, 13, 8},
        {"33 modules, level M", 4, 1, 2, true, 12, 9},
        {"33 modules, level Q, reduce 0", 4, 2, 0, true, 9, 15},
        {"177 modules, level H, reduce 0", 40, 3, 0, true, 39, 99},
        {"177 modules, automatic, reduce 0", 40, -1, 0, false, 62, 54},
        {"reduction beyond the square", 10, 3, 1000000000, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QRGenerator g;
        // Level -1 stands for automatic setup at that version's size (libzint picks the version
        // from the data, so the data is chosen to fill it).
        g.setAutomaticSetup(c.level < 0);
        g.setErrorCorrection(std::max(c.level, 0));
        g.setAdjustSize(c.version - 1);
        g.setReduceEmptySpace(c.reduce);
        g.setCenterEmptySpace(c.centered);
        // Under automatic setup the text has to force the version. At level L, 70 bytes exceed the
        // 53 of version 3 but fit version 4, and 2900 exceed the 2809 of version 39 but fit
        // version 40. The width check below catches a wrong choice.
        if (c.level < 0)
            g.setMainText(c.version == 1 ? "A" : c.version == 4 ? std::string(70, 'a') : std::string(2900, 'a'));
        const BarcodeData plain = g.make();
        ASSERT_EQ(plain.width, 17 + 4 * c.version);
        const BaseQRGenerator::Square square = g.reservedSquare(plain.width);
        EXPECT_EQ(square.first, c.first);
        EXPECT_EQ(square.side, c.side);

        g.setReserveEmptySpace(true);
        const BarcodeData reserved = g.make();
        ASSERT_EQ(reserved.rows, plain.rows);
        ASSERT_EQ(reserved.width, plain.width);
        EXPECT_TRUE(squareIsLight(reserved, c.first, c.side));
        // Nothing outside the square changes.
        for (int r = 0; r < plain.rows; ++r) {
            for (int col = 0; col < plain.width; ++col) {
                // Both ranges leave out their upper end, so with a side of 0 no module counts as
                // inside and the two symbols have to match completely.
                const bool inside = r >= c.first && r < c.first + c.side && col >= c.first && col < c.first + c.side;
                if (!inside && reserved.lines[r][col] != plain.lines[r][col])
                    ADD_FAILURE() << "module " << r << "," << col << " changed";
            }
        }
    }
}

// A cleared square larger than a third of the error correction (d² > 8 × EC codewords / 3, at
// the encoded version and the set level, L when automatic) is refused.
TEST(QRGenerator, ValidateRefusesASquareTheErrorCorrectionCannotRepair)
{
    const struct { int version, level, reduce; int result; } cases[] = {
        {4, 3, 4, ValidationResult::Valid},          // 9² = 81 <= 8 × 64 / 3
        {4, 3, 0, ValidationResult::InvalidOptions}, // 17² = 289 > 170
        {1, 0, 4, ValidationResult::Valid},          // nothing cleared at 21 modules
        {1, 0, 0, ValidationResult::InvalidOptions}, // 5² = 25 > 8 × 7 / 3
        {20, 2, 4, ValidationResult::InvalidOptions},
        {20, 1, 4, ValidationResult::Valid},
        {40, 1, 4, ValidationResult::InvalidOptions},
        {40, 3, 4, ValidationResult::InvalidOptions},
        {10, 0, 4, ValidationResult::Valid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + "/" + std::to_string(c.level) + "/" + std::to_string(c.reduce));
        QRGenerator g;
        g.setAutomaticSetup(false);
        g.setAdjustSize(c.version - 1);
        g.setErrorCorrection(c.level);
        g.setReduceEmptySpace(c.reduce);
        // The text alone is valid at each of these settings, so a refusal after the next call
        // comes from the cleared square.
        EXPECT_EQ(g.Validate(), ValidationResult::Valid);
        g.setReserveEmptySpace(true);
        EXPECT_EQ(g.Validate(), c.result);
    }
}

TEST(QRGenerator, DrawsSquareModulesOverTheSymbolWidth)
{
    QRGenerator g;
    g.setSymbolWidth(30);
    const BarcodeData data = g.make();
    ASSERT_EQ(data.width, 21);
    // The width of 30 is shared by 21 modules, about 1.43 each, and the same value serves as
    // height. The offsets 5 and 7 differ, so mixing up x and y would show in the grid.
    const double module = 30.0 / 21;
    RecordingCanvas canvas;
    g.draw(&canvas, nullptr, {5, 7});
    ASSERT_FALSE(canvas.rects.empty());
    for (const auto& r : canvas.rects) {
        EXPECT_EQ(r.kind, 1);
        EXPECT_EQ(r.widthAdjustment, 0);
    }
    EXPECT_EQ(barcodestest::moduleGrid(canvas, {5, 7}, module, module, 21, 21), data.lines);
    EXPECT_TRUE(canvas.texts.empty());
}

// The table checked against libzint: at each version and level the byte capacity that the data
// codewords (all codewords less the error correction) give is encoded, one byte more is refused.
TEST(QRGenerator, ErrorCorrectionTableMatchesTheCapacities)
{
    // Counts the modules left for codewords once the fixed patterns are taken out. Alignment
    // patterns start at version 2 and the two version blocks, 18 modules each, at version 7.
    // Version 2 gives 384 - 25 = 359 modules, so 44 codewords; the 7 modules left over carry no
    // data.
    for (int version = 1; version <= 40; ++version) {
        int modules = (16 * version + 128) * version + 64;
        if (version >= 2) {
            const int alignments = version / 7 + 2;
            modules -= (25 * alignments - 10) * alignments - 55;
        }
        if (version >= 7)
            modules -= 36;
        const int total = modules / 8;
        for (int level = 0; level < 4; ++level) {
            SCOPED_TRACE("version " + std::to_string(version) + " level " + std::to_string(level));
            const int data = total - BaseQRGenerator::errorCorrectionCodewords(version, level);
            // Byte mode spends 4 bits on the mode and 8 on the length, or 16 from version 10 on.
            // Version 1 at level L has 26 - 7 = 19 data codewords: 152 - 12 = 140 bits, so 17
            // bytes.
            const int capacity = (data * 8 - 4 - (version < 10 ? 8 : 16)) / 8;
            const barcodestest::ZintOptions options{BARCODE_QRCODE, level + 1, version, 0};
            // The byte 0xAA is neither a digit nor in the alphanumeric set, so no denser mode can
            // fit more of them than the byte capacity.
            EXPECT_EQ(directEncode(options, std::string(static_cast<size_t>(capacity), '\xAA')).error, 0);
            EXPECT_EQ(directEncode(options, std::string(static_cast<size_t>(capacity + 1), '\xAA')).error,
                      ZINT_ERROR_TOO_LONG);
        }
    }
    // Versions outside 1 to 40 and levels outside 0 to 3 give 0 rather than an entry of the table.
    EXPECT_EQ(BaseQRGenerator::errorCorrectionCodewords(0, 0), 0);
    EXPECT_EQ(BaseQRGenerator::errorCorrectionCodewords(41, 0), 0);
    EXPECT_EQ(BaseQRGenerator::errorCorrectionCodewords(1, 4), 0);
}
