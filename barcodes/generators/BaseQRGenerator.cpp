/*
 * Encodes the main text as a QR symbol and can clear a square in its middle. make() encodes and
 * then blanks the modules that reservedSquare() selects, so draw() and Validate() see the same
 * cleared symbol. Validate() also weighs the square against the error-correction table, which the
 * drawing does not do. levelOption() is the one source of the level for the encode, the size of
 * the square and that check.
 */
#include "barcodes/generators/BaseQRGenerator.h"

#include "barcodes/Drawer.h"
#include "barcodes/ZintBridge.h"

#include <zint.h>

#include <algorithm>
#include <cmath>

namespace BarcodesLib {

// ISO/IEC 18004 table 9.
int BaseQRGenerator::errorCorrectionCodewords(int version, int level)
{
    static const short table[40][4] = {
        {7, 10, 13, 17},       {10, 16, 22, 28},      {15, 26, 36, 44},      {20, 36, 52, 64},
        {26, 48, 72, 88},      {36, 64, 96, 112},     {40, 72, 108, 130},    {48, 88, 132, 156},
        {60, 110, 160, 192},   {72, 130, 192, 224},   {80, 150, 224, 264},   {96, 176, 260, 308},
        {104, 198, 288, 352},  {120, 216, 320, 384},  {132, 240, 360, 432},  {144, 280, 408, 480},
        {168, 308, 448, 532},  {180, 338, 504, 588},  {196, 364, 546, 650},  {224, 416, 600, 700},
        {224, 442, 644, 750},  {252, 476, 690, 816},  {270, 504, 750, 900},  {300, 560, 810, 960},
        {312, 588, 870, 1050}, {336, 644, 952, 1110}, {360, 700, 1020, 1200}, {390, 728, 1050, 1260},
        {420, 784, 1140, 1350}, {450, 812, 1200, 1440}, {480, 868, 1290, 1530}, {510, 924, 1350, 1620},
        {540, 980, 1440, 1710}, {570, 1036, 1530, 1800}, {570, 1064, 1590, 1890}, {600, 1120, 1680, 1980},
        {630, 1204, 1770, 2100}, {660, 1260, 1860, 2220}, {720, 1316, 1950, 2310}, {750, 1372, 2040, 2430},
    };
    if (version < 1 || version > 40 || level < 0 || level > 3)
        return 0;
    // Rows are versions and columns levels: version 7 at level M (1) reads table[6][1], which is
    // 72.
    return table[version - 1][level];
}

BaseQRGenerator::BaseQRGenerator()
    : Generator2D(42.0)
{
}

BaseQRGenerator::~BaseQRGenerator() = default;

std::string BaseQRGenerator::adjustSizeValues() const
{
    std::string values;
    for (int version = 1; version <= 40; ++version) {
        const std::string side = std::to_string(17 + 4 * version);
        values += (version > 1 ? "," : "") + side + "x" + side;
    }
    return values;
}

int BaseQRGenerator::adjustSize() const
{
    return m_adjustSize;
}

void BaseQRGenerator::setAdjustSize(int index)
{
    m_adjustSize = index;
}

std::string BaseQRGenerator::bitMaskValues() const
{
    return "Auto,1,2,3,4,5,6,7,8";
}

int BaseQRGenerator::bitMaskIndex() const
{
    return m_bitMaskIndex;
}

void BaseQRGenerator::setBitMaskIndex(int index)
{
    // make() shifts this index into libzint's option 3, so the clamp keeps other values out of
    // those bits.
    m_bitMaskIndex = std::clamp(index, 0, 8);
}

bool BaseQRGenerator::reserveEmptySpace() const
{
    return m_reserveEmptySpace;
}

void BaseQRGenerator::setReserveEmptySpace(bool on)
{
    m_reserveEmptySpace = on;
}

bool BaseQRGenerator::centerEmptySpace() const
{
    return m_centerEmptySpace;
}

void BaseQRGenerator::setCenterEmptySpace(bool on)
{
    m_centerEmptySpace = on;
}

int BaseQRGenerator::reduceEmptySpace() const
{
    return m_reduceEmptySpace;
}

void BaseQRGenerator::setReduceEmptySpace(int modules)
{
    // reservedSquare() subtracts twice this value, so a negative one would enlarge the square.
    m_reduceEmptySpace = std::max(modules, 0);
}

std::string BaseQRGenerator::errorCorrectionValues() const
{
    return "~20% (Level L),~37% (Level M),~55% (Level Q),~65% (Level H)";
}

int BaseQRGenerator::errorCorrection() const
{
    return m_errorCorrection;
}

void BaseQRGenerator::setErrorCorrection(int index)
{
    m_errorCorrection = index;
}

int BaseQRGenerator::levelOption() const
{
    return automaticSetup() ? 1 : m_errorCorrection + 1;
}

// Example with 45 modules at level L, reduction 4, centred: n is 1683, c is 33660, c / 200 is 168
// and its root is cut to 12. d is 12 - 8 + 1 = 5, so rows and columns 20 to 24 are cleared around
// the middle module 22.
BaseQRGenerator::Square BaseQRGenerator::reservedSquare(int modules) const
{
    const int b = modules;
    if (b <= 0 || m_reduceEmptySpace < 0)
        return {};
    // Level L, also used for an index outside the four levels.
    int percent = 20;
    switch (levelOption()) {
    case 2: percent = 37; break;
    case 3: percent = 55; break;
    case 4: percent = 65; break;
    default: break;
    }
    // The modules left for data and error correction: all less the timing patterns, format
    // information and dark module, the finders with separators, one alignment pattern and,
    // from version 7, the version information.
    int n = b * b - 2 * (b - 16) - 31 - 217;
    if (b >= 45)
        n -= 36;
    // Percent of n, halved by the division by 200 below: the square's area starts at no more than
    // half of the level's nominal share. Returning below 200 also keeps a negative value away from
    // the root.
    const int c = percent * n;
    if (c < 200)
        return {};
    // An even s stays even after the reduction, so the 1 added for centring makes the side odd. A
    // QR symbol has an odd width, and only an odd square can sit exactly in its middle.
    int s = std::min(static_cast<int>(std::sqrt(static_cast<double>(c / 200))), b - 16);
    if (s % 2 != 0)
        --s;
    // 64 bits: a huge reduction must not overflow.
    const long long d = s - 2LL * m_reduceEmptySpace + (m_centerEmptySpace ? 1 : 0);
    if (d <= 0)
        return {};
    const int side = static_cast<int>(d);
    // Without centring the side is even and the square lies half a module towards the bottom
    // right: side 4 in 45 modules covers 21 to 24.
    return {(b - side) / 2 + (m_centerEmptySpace ? 0 : 1), side};
}

BarcodeData BaseQRGenerator::make() const
{
    // Option 2 is the version, with 0 for libzint's own choice. Mask index 0 leaves the mask to
    // libzint; index 3 is passed as 3 << 8 and selects pattern 2.
    BarcodeData data = encodeMatrixSymbol({BARCODE_QRCODE, levelOption(), automaticSetup() ? 0 : m_adjustSize + 1,
                                           m_bitMaskIndex << 8},
                                          mainText(), noRetry);
    if (!m_reserveEmptySpace || data.width != data.rows)
        return data;
    // For a width of 0 the square has side 0, so the loop touches no row.
    const Square square = reservedSquare(data.width);
    for (int r = square.first; r < square.first + square.side; ++r) {
        auto& line = data.lines[static_cast<size_t>(r)];
        std::fill(line.begin() + square.first, line.begin() + square.first + square.side, false);
    }
    return data;
}

Size BaseQRGenerator::size(const ITextMeasurement*) const
{
    return {symbolWidth(), symbolWidth()};
}

void BaseQRGenerator::draw(ICanvas* canvas, const ITextMeasurement*, const Point& position) const
{
    const BarcodeData data = make();
    if (data.width == 0)
        return;
    // The virtual size() is asked for the width and gets no measurement, so an override must cope
    // with null.
    const double module = size(nullptr).width / data.width;
    Drawer(canvas, module).drawBarcodeData(data.lines, position.x, position.y, {module}, 0);
}

int BaseQRGenerator::Validate() const
{
    if (mainText().empty())
        return ValidationResult::NotEnoughData;
    const BarcodeData data = make();
    const int result = encodeValidationResult(data);
    if (result != ValidationResult::Valid || !m_reserveEmptySpace)
        return result;
    // Clearing d x d modules destroys about d² / 8 codewords; beyond a third of the error
    // correction the symbol stops decoding (measured), so the set level (L when automatic)
    // bounds the square.
    const int side = reservedSquare(data.width).side;
    const int option = levelOption();
    const int level = (option >= 1 && option <= 4) ? option - 1 : 0;
    // Inverts side = 17 + 4 * version: 45 modules are version 7.
    const int version = (data.width - 17) / 4;
    // side² / 8 > codewords / 3 without fractions. At version 7, level L (40 codewords), side 5
    // gives 75 against 320 and passes; side 13, the result of a reduction of 0, gives 507 and is
    // refused.
    if (3 * side * side > 8 * errorCorrectionCodewords(version, level))
        return ValidationResult::InvalidOptions;
    return ValidationResult::Valid;
}

} // namespace BarcodesLib
