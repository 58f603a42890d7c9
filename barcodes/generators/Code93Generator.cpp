#include "barcodes/generators/Code93Generator.h"

#include "barcodes/Drawer.h"
#include "barcodes/PlainSymbol.h"
#include "barcodes/ZintBridge.h"
#include "barcodes/generators/Code39Charset.h"

#include <zint.h>

namespace BarcodesLib {

namespace {

constexpr int kValidateMaxWeight = 105;
constexpr int kFixMaxWeight = 104;

} // namespace

Code93Generator::Code93Generator()
    : BarHeight(sdDefLineWidth, sdDefLineHeight)
{
    setMainText("barcode");
    setDefHumanReadableTextSize(8);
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

bool Code93Generator::fullASCII() const
{
    return m_fullASCII;
}

void Code93Generator::setFullASCII(bool on)
{
    m_fullASCII = on;
}

bool Code93Generator::isBadChar(char c) const
{
    return Code39Charset::isBadChar(c, m_fullASCII);
}

int Code93Generator::sizeOfChar(char c) const
{
    return Code39Charset::sizeOfChar(c, m_fullASCII);
}

std::string Code93Generator::DoFixData(const std::string& text) const
{
    return Code39Charset::fixData(text, m_fullASCII, kFixMaxWeight);
}

std::string Code93Generator::fixedMainText() const
{
    return DoFixData(mainText());
}

void Code93Generator::Fix()
{
    setMainText(fixedMainText());
}

std::string Code93Generator::simpleText() const
{
    return DoFixData(mainText());
}

BarcodeData Code93Generator::make() const
{
    const std::string text = DoFixData(mainText());
    // Option 1 keeps the value a new libzint symbol has.
    BarcodeData data = encodeSymbol({BARCODE_CODE93, UNICODE_MODE, 0, 0, 0, -1}, text);
    Code39Charset::fillPlaceholder(data);
    return data;
}

Size Code93Generator::barsSize(const BarcodeData& data) const
{
    return {lineWidth() * data.width, lineHeight()};
}

Size Code93Generator::size(const ITextMeasurement* measurement) const
{
    return simpleTextExpandSize(barsSize(make()), measurement);
}

void Code93Generator::draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const
{
    const BarcodeData data = make();
    const Point corner = simpleTextDraw(canvas, barsSize(data), measurement, position);
    Drawer(canvas, lineWidth()).drawBarcodeData(data.lines, corner.x, corner.y, {lineHeight()}, widthAdjustment());
}

int Code93Generator::Validate() const
{
    const int result = Code39Charset::validate(mainText(), m_fullASCII, kValidateMaxWeight);
    if (result != ValidationResult::Valid)
        return result;
    return encodeValidationResult(make());
}

} // namespace BarcodesLib
