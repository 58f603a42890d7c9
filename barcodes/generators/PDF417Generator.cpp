/*
 * Encodes the main text as a PDF417 symbol and derives its page size, drawing and validation from
 * that encode. No result is cached: size(), draw() and Validate() each start from make(), and
 * draw() encodes a second time through size(). The column and error-correction settings are stored
 * as list indexes and translated into libzint options in make(). The width is fixed by
 * symbolWidth(), so more columns give narrower modules, not a wider symbol.
 */
#include "barcodes/generators/PDF417Generator.h"

#include "barcodes/Drawer.h"
#include "barcodes/ZintBridge.h"

#include <zint.h>

namespace BarcodesLib {

namespace {

constexpr double kFailedSide = 10.0;
constexpr int kModulesPerRow = 3;

// libzint widens a column count too small for the data and warns: encode once more with the
// columns left to libzint, so the symbol and the warning-free result agree.
bool retryWithAutomaticColumns(zint_symbol* symbol, int code)
{
    // Only this warning leads to a second encode; with another code the symbol's options stay
    // untouched.
    if (code != ZINT_WARN_INVALID_OPTION)
        return false;
    symbol->option_2 = 0;
    return true;
}

} // namespace

PDF417Generator::PDF417Generator()
    : Generator2D(103.0)
{
    setMainText("Sample Text");
}

PDF417Generator::~PDF417Generator() = default;

const char* PDF417Generator::uniqueId()
{
    return "pdf-417";
}

const char* PDF417Generator::uniqueName()
{
    return "PDF-417";
}

int PDF417Generator::GetCols() const
{
    return m_cols;
}

std::string PDF417Generator::GetColsValues() const
{
    // The position in this list is the index that SetCols() takes, so index 0 is "1 column" and
    // index 19 is "20 columns".
    std::string values = "1 column";
    for (int columns = 2; columns <= 20; ++columns)
        values += "," + std::to_string(columns) + " columns";
    return values;
}

void PDF417Generator::SetCols(int index)
{
    m_cols = index;
}

std::string PDF417Generator::errorCorrectionValues() const
{
    return "2 words,4 words,8 words,16 words,32 words,64 words,128 words,256 words,512 words";
}

int PDF417Generator::errorCorrection() const
{
    return m_errorCorrection;
}

void PDF417Generator::setErrorCorrection(int index)
{
    m_errorCorrection = index;
}

BarcodeData PDF417Generator::make() const
{
    // -1 and 0 leave the level and the columns to libzint. Otherwise the level equals the index,
    // while columns count from one: index 4 asks for 5 columns.
    return encodeMatrixSymbol({BARCODE_PDF417, automaticSetup() ? -1 : errorCorrection(),
                               automaticSetup() ? 0 : GetCols() + 1, 0},
                              mainText(), retryWithAutomaticColumns);
}

Size PDF417Generator::size(const ITextMeasurement*) const
{
    const BarcodeData data = make();
    // The width is a divisor below, so a failed encode must leave here first.
    if (data.width == 0 || data.rows == 0 || data.error != 0)
        return {kFailedSide, kFailedSide};
    // One module is symbolWidth() / data.width mm. With a symbolWidth() of 103, 103 modules and 10
    // rows, a module is 1 mm and the symbol 30 mm high.
    return {symbolWidth(), data.rows * kModulesPerRow * symbolWidth() / data.width};
}

void PDF417Generator::draw(ICanvas* canvas, const ITextMeasurement*, const Point& position) const
{
    const BarcodeData data = make();
    if (data.lines.empty() || data.width == 0)
        return;
    const Size extent = size(nullptr);
    const double moduleWidth = extent.width / data.width;
    const double rowHeight = extent.height / data.rows;
    Drawer(canvas, moduleWidth).drawBarcodeData(data.lines, position.x, position.y, {rowHeight}, 0);
}

int PDF417Generator::Validate() const
{
    // Tested before the encode so that an empty text is reported as missing data and not through
    // the encoder's error code.
    if (mainText().empty())
        return ValidationResult::NotEnoughData;
    return encodeValidationResult(make());
}

} // namespace BarcodesLib
