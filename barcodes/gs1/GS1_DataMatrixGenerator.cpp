/*
 * Encodes a GS1 element list as a Data Matrix symbol, passing the chosen size and shape to the
 * encoder. Measuring, drawing and the error query each encode afresh, so they follow the current
 * settings.
 */
#include "barcodes/gs1/GS1_DataMatrixGenerator.h"

#include "barcodes/PlainSymbol.h"

#include <zint.h>

namespace BarcodesLib {

GS1_DataMatrixGenerator::GS1_DataMatrixGenerator()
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

BarcodeData GS1_DataMatrixGenerator::make() const
{
    // The fields not set here stay 0, so no whitespace or border is requested around the symbol.
    SymbolSettings settings{BARCODE_DATAMATRIX, GS1_MODE};
    settings.option1 = 1;
    settings.option2 = sizeOption();
    settings.option3 = shapeOption();
    return encodeSymbol(settings, encoderText());
}

int GS1_DataMatrixGenerator::makeError() const
{
    return make().error;
}

Size GS1_DataMatrixGenerator::size(const ITextMeasurement*) const
{
    return symbolSize(make());
}

void GS1_DataMatrixGenerator::draw(ICanvas* canvas, const ITextMeasurement*, const Point& position) const
{
    drawSymbol(canvas, make(), position);
}

} // namespace BarcodesLib
