/*
 * Translates the Data Matrix settings into libzint's options and lays out the encoded modules.
 * Size and drawing both derive the module from symbolWidth() and the encoded width, so the drawn
 * modules fill the reported size.
 */
#include "barcodes/BaseDataMatrix.h"

#include "barcodes/Drawer.h"

#include <zint.h>

#include <limits>

namespace BarcodesLib {

namespace {

constexpr double kFailedSide = 10.0;

} // namespace

BaseDataMatrix::BaseDataMatrix()
    : Generator2D(10.0)
{
}

std::string BaseDataMatrix::adjustSizeValues() const
{
    // The order is part of the contract: sizeOption() turns the position in this list into
    // libzint's size number.
    return "10x10,12x12,14x14,16x16,18x18,20x20,22x22,24x24,26x26,32x32,36x36,40x40,44x44,48x48,52x52,64x64,"
           "72x72,80x80,88x88,96x96,104x104,120x120,132x132,144x144,8x18,8x32,12x26,12x36,16x36,16x48";
}

int BaseDataMatrix::adjustSize() const
{
    return m_adjustSize;
}

void BaseDataMatrix::setAdjustSize(int index)
{
    m_adjustSize = index;
}

bool BaseDataMatrix::squareSymbol() const
{
    return m_squareSymbol;
}

void BaseDataMatrix::setSquareSymbol(bool on)
{
    m_squareSymbol = on;
}

int BaseDataMatrix::sizeOption() const
{
    if (automaticSetup())
        return 0;
    // An index out of range is passed on, without overflowing.
    const int index = adjustSize();
    // Index 0, "10x10", gives 1 and index 24, "8x18", gives 25.
    return index < std::numeric_limits<int>::max() ? index + 1 : index;
}

int BaseDataMatrix::shapeOption() const
{
    return squareSymbol() ? DM_SQUARE : 0;
}

Size BaseDataMatrix::symbolSize(const BarcodeData& data) const
{
    // Tested before the division below, as a failed encode has width 0.
    if (data.width == 0 || data.error != 0)
        return {kFailedSide, kFailedSide};
    // At 10 mm an 8x32 symbol has modules of 10 / 32 = 0.3125 mm and is 8 x 0.3125 = 2.5 mm high.
    const double module = symbolWidth() / data.width;
    return {data.width * module, module * data.rows};
}

void BaseDataMatrix::drawSymbol(ICanvas* canvas, const BarcodeData& data, const Point& position) const
{
    if (data.width == 0)
        return;
    const double module = symbolWidth() / data.width;
    Drawer(canvas, module).drawBarcodeData(data.lines, position.x, position.y, {module}, 0);
}

} // namespace BarcodesLib
