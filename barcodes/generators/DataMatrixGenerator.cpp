#include "barcodes/generators/DataMatrixGenerator.h"

#include "barcodes/Drawer.h"
#include "barcodes/Mutex.h"
#include "barcodes/ZintBridge.h"

#include <zint.h>

#include <cmath>

namespace BarcodesLib {

namespace {

constexpr double kFailedSide = 10.0;

} // namespace

DataMatrixGenerator::DataMatrixGenerator() = default;

DataMatrixGenerator::~DataMatrixGenerator() = default;

const char* DataMatrixGenerator::uniqueId()
{
    return "datamatrix";
}

const char* DataMatrixGenerator::uniqueName()
{
    return "Data Matrix";
}

double DataMatrixGenerator::symbolWidth() const
{
    return m_symbolWidth;
}

void DataMatrixGenerator::setSymbolWidth(double width)
{
    if (std::isfinite(width) && width > 0)
        m_symbolWidth = width;
}

bool DataMatrixGenerator::automaticSetup() const
{
    return m_automaticSetup;
}

void DataMatrixGenerator::setAutomaticSetup(bool on)
{
    m_automaticSetup = on;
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

std::string DataMatrixGenerator::mainText() const
{
    return m_mainText;
}

void DataMatrixGenerator::setMainText(const std::string& text)
{
    m_mainText = text;
}

std::string DataMatrixGenerator::fixedMainText() const
{
    return mainText();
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
    const std::string text = mainText();
    MutexLocker lock(getGlobalMutex());
    if (text.empty()) {
        BarcodeData empty;
        empty.error = ZINT_ERROR_INVALID_DATA;
        return empty;
    }
    zint_symbol* symbol = ZBarcode_Create();
    if (symbol) {
        symbol->symbology = BARCODE_DATAMATRIX;
        symbol->input_mode = DATA_MODE;
        symbol->whitespace_width = 0;
        symbol->border_width = 0;
        symbol->output_options = 0;
        symbol->option_1 = 1;
        symbol->option_2 = automaticSetup() ? 0 : adjustSize() + 1;
        symbol->option_3 = squareSymbol() ? DM_SQUARE : 0;
        symbol->show_hrt = 0;
    }
    return processSymbol(symbol, text, noRetry);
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
