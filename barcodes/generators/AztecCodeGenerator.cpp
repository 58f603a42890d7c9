/*
 * Turns the main text into a square matrix symbol and paints it over symbolWidth() mm. make()
 * translates the stored list indexes into libzint options, and both draw() and Validate() work
 * from its result. Nothing is kept from one make() to the next in the generator itself.
 */
#include "barcodes/generators/AztecCodeGenerator.h"

#include "barcodes/Drawer.h"
#include "barcodes/ZintBridge.h"

#include <zint.h>

namespace BarcodesLib {

AztecCodeGenerator::AztecCodeGenerator()
    : Generator2D(42.0)
{
    setMainText("Sample Text");
}

AztecCodeGenerator::~AztecCodeGenerator() = default;

const char* AztecCodeGenerator::uniqueId()
{
    return "aztec-code";
}

const char* AztecCodeGenerator::uniqueName()
{
    return "Aztec code";
}

std::string AztecCodeGenerator::adjustSizeValues() const
{
    return "15x15 Compact,19x19 Compact,23x23 Compact,27x27 Compact,19x19,23x23,27x27,31x31,37x37,41x41,45x45,"
           "49x49,53x53,57x57,61x61,67x67,71x71,75x75,79x79,83x83,87x87,91x91,95x95,101x101,105x105,109x109,"
           "113x113,117x117,121x121,125x125,131x131,135x135,139x139,143x143,147x147,151x151";
}

int AztecCodeGenerator::adjustSize() const
{
    return m_adjustSize;
}

void AztecCodeGenerator::setAdjustSize(int index)
{
    m_adjustSize = index;
}

std::string AztecCodeGenerator::errorCorrectionValues() const
{
    return "10% + 3 words,23% + 3 words,36% + 3 words,50% + 3 words";
}

int AztecCodeGenerator::errorCorrection() const
{
    return m_errorCorrection;
}

void AztecCodeGenerator::setErrorCorrection(int index)
{
    m_errorCorrection = index;
}

BarcodeData AztecCodeGenerator::make() const
{
    const bool automatic = automaticSetup();
    // Option 1 is the error-correction level and option 2 the size, where 0 leaves the choice to
    // libzint. With automatic setup off, indexes 2 and 4 give level 3 and size 5, the first
    // full-range size.
    return encodeMatrixSymbol({BARCODE_AZTEC, automatic ? 1 : errorCorrection() + 1, automatic ? 0 : adjustSize() + 1, 0},
                              mainText(), noRetry);
}

Size AztecCodeGenerator::size(const ITextMeasurement*) const
{
    return {symbolWidth(), symbolWidth()};
}

void AztecCodeGenerator::draw(ICanvas* canvas, const ITextMeasurement*, const Point& position) const
{
    const BarcodeData data = make();
    // Also keeps the division below from dividing by zero.
    if (data.width <= 0)
        return;
    const double module = symbolWidth() / data.width;
    Drawer(canvas, module).drawBarcodeData(data.lines, position.x, position.y, {module}, 0);
}

int AztecCodeGenerator::Validate() const
{
    // Tested here because the encode would report an empty text as invalid data, which maps to
    // IncorrectSymbols.
    if (mainText().empty())
        return ValidationResult::NotEnoughData;
    return encodeValidationResult(make());
}

} // namespace BarcodesLib
