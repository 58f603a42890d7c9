#include "barcodes/gs1/GS1_DataMatrixGenerator.h"

#include "barcodes/Drawer.h"
#include "barcodes/PlainSymbol.h"

#include <zint.h>

#include <limits>

namespace BarcodesLib {

namespace {

constexpr double kFailedSize = 10.0;

// libzint numbers the sizes from 1; an index out of range is passed on without overflowing.
int libzintSize(int index)
{
    return index < std::numeric_limits<int>::max() ? index + 1 : index;
}

} // namespace

GS1_DataMatrixGenerator::GS1_DataMatrixGenerator()
    : Generator2D(10.0)
{
    setGS1Items({{0, "01", "98898765432106"}});
}

GS1_DataMatrixGenerator::~GS1_DataMatrixGenerator() = default;

const char* GS1_DataMatrixGenerator::uniqueId()
{
    return "gs1-datamatrix";
}

const char* GS1_DataMatrixGenerator::uniqueName()
{
    return "GS1 DataMatrix";
}

std::string GS1_DataMatrixGenerator::adjustSizeValues() const
{
    return "10x10,12x12,14x14,16x16,18x18,20x20,22x22,24x24,26x26,32x32,36x36,40x40,44x44,48x48,52x52,64x64,72x72,"
           "80x80,88x88,96x96,104x104,120x120,132x132,144x144,8x18,8x32,12x26,12x36,16x36,16x48";
}

int GS1_DataMatrixGenerator::adjustSize() const
{
    return m_adjustSize;
}

void GS1_DataMatrixGenerator::setAdjustSize(int index)
{
    m_adjustSize = index;
}

bool GS1_DataMatrixGenerator::squareSymbol() const
{
    return m_squareSymbol;
}

void GS1_DataMatrixGenerator::setSquareSymbol(bool on)
{
    m_squareSymbol = on;
}

BarcodeData GS1_DataMatrixGenerator::make() const
{
    SymbolSettings settings{BARCODE_DATAMATRIX, GS1_MODE};
    settings.option1 = 1;
    settings.option2 = automaticSetup() ? 0 : libzintSize(adjustSize());
    settings.option3 = squareSymbol() ? DM_SQUARE : 0;
    return encodeSymbol(settings, encoderText());
}

int GS1_DataMatrixGenerator::makeError() const
{
    return make().error;
}

Size GS1_DataMatrixGenerator::size(const ITextMeasurement*) const
{
    const BarcodeData data = make();
    if (data.width == 0 || data.error != 0)
        return {kFailedSize, kFailedSize};
    const double module = symbolWidth() / data.width;
    return {data.width * module, module * data.rows};
}

void GS1_DataMatrixGenerator::draw(ICanvas* canvas, const ITextMeasurement*, const Point& position) const
{
    const BarcodeData data = make();
    if (data.lines.empty() || data.width == 0)
        return;
    const double module = symbolWidth() / data.width;
    Drawer(canvas, module).drawBarcodeData(data.lines, position.x, position.y, {module}, 0);
}

} // namespace BarcodesLib
