/*
 * Encodes the main text as a Data Matrix symbol and stores no result: measuring, drawing and
 * validating each run make() again, so they follow the current text and options at the cost of one
 * encode per call.
 */
#include "barcodes/generators/DataMatrixGenerator.h"

#include "barcodes/ZintBridge.h"

#include <zint.h>

namespace BarcodesLib {

DataMatrixGenerator::DataMatrixGenerator()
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

BarcodeData DataMatrixGenerator::make() const
{
    return encodeMatrixSymbol({BARCODE_DATAMATRIX, 1, sizeOption(), shapeOption()}, mainText(), noRetry);
}

Size DataMatrixGenerator::size(const ITextMeasurement*) const
{
    return symbolSize(make());
}

void DataMatrixGenerator::draw(ICanvas* canvas, const ITextMeasurement*, const Point& position) const
{
    drawSymbol(canvas, make(), position);
}

int DataMatrixGenerator::Validate() const
{
    // Answered before any encode, so an empty text gets its own result and not one derived from an
    // encoder error.
    if (mainText().empty())
        return ValidationResult::NotEnoughData;
    return encodeValidationResult(make());
}

} // namespace BarcodesLib
