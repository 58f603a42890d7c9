/*
 * Supplies the Code 93 encoding for the shared one-row generator. The same repaired text feeds the
 * encoder, the text line and fixedMainText(), so what is shown matches the data in the bars.
 */
#include "barcodes/generators/Code93Generator.h"

#include "barcodes/PlainSymbol.h"
#include "barcodes/generators/Code39Charset.h"

#include <zint.h>

namespace BarcodesLib {

namespace {

constexpr int kMaxWeight = 105;

} // namespace

Code93Generator::Code93Generator()
    : Code39FamilyGenerator(kMaxWeight)
{
}

Code93Generator::~Code93Generator() = default;

const char* Code93Generator::uniqueId()
{
    return "code-93";
}

const char* Code93Generator::uniqueName()
{
    return "Code-93";
}

std::string Code93Generator::fixedMainText() const
{
    return DoFixData(mainText());
}

std::string Code93Generator::simpleText() const
{
    return DoFixData(mainText());
}

BarcodeData Code93Generator::make() const
{
    // No check characters are appended here: libzint computes the two that Code 93 requires, and
    // the text line does not show them.
    const std::string text = DoFixData(mainText());
    // Option 1 keeps the value a new libzint symbol has.
    BarcodeData data = encodeSymbol({BARCODE_CODE93, UNICODE_MODE, 0, 0, 0, -1}, text);
    Code39Charset::fillPlaceholder(data);
    return data;
}

} // namespace BarcodesLib
