#include "barcodes/generators/DataMatrixGenerator.h"

#include "barcodes/Drawer.h"
#include "barcodes/ZintBridge.h"

#include <zint.h>

namespace BarcodesLib {

namespace {

constexpr double kFailedSide = 10.0;

} // namespace

DataMatrixGenerator::DataMatrixGenerator()
    : Generator2D(10.0)
{
    setMainText("Sample Text");
}

DataMatrixGenerator::~DataMatrixGenerator() = default;

const char* DataMatrixGenerator::uniqueId()
{
    return "datamatrix";
}

const char* DataMatrixGenerator::uniqueName()
{
    return "Data Matrix";
}

std::string DataMatrixGenerator::adjustSizeValues() const
{
    return "10x10,12x12,14x14,16x16,18x18,20x20,22x22,24x24,26x26,32x32,36x36,40x40,44x44,48x48,52x52,64x64,"
           "72x72,80x80,88x88,96x96,104x104,120x120,132x132,144x144,8x18,8x32,12x26,12x36,16x36,16x48";
}

int DataMatrixGenerator::adjustSize() const
{
    return m_adjustSize;
}

void DataMatrixGenerator::setAdjustSize(int index)
{
    m_adjustSize = index;
}

bool DataMatrixGenerator::squareSymbol() const
{
    return m_squareSymbol;
}

void DataMatrixGenerator::setSquareSymbol(bool on)
{
    m_squareSymbol = on;
}

BarcodeData DataMatrixGenerator::make() const
{
    return encodeMatrixSymbol({BARCODE_DATAMATRIX, 1, automaticSetup() ? 0 : adjustSize() + 1,
                               squareSymbol() ? DM_SQUARE : 0},
                              mainText(), noRetry);
}

Size DataMatrixGenerator::size(const ITextMeasurement*) const
{
    const BarcodeData data = make();
    if (data.width == 0 || data.error != 0)
        return {kFailedSide, kFailedSide};
    const double module = symbolWidth() / data.width;
    return {data.width * module, module * data.rows};
}

void DataMatrixGenerator::draw(ICanvas* canvas, const ITextMeasurement*, const Point& position) const
{
    const BarcodeData data = make();
    if (data.width == 0)
        return;
    const double module = symbolWidth() / data.width;
    Drawer(canvas, module).drawBarcodeData(data.lines, position.x, position.y, {module}, 0);
}

int DataMatrixGenerator::Validate() const
{
    if (mainText().empty())
        return ValidationResult::NotEnoughData;
    return encodeValidationResult(make());
}

} // namespace BarcodesLib
