#include "barcodes/generators/Code39Generator.h"

#include "barcodes/CheckDigits.h"
#include "barcodes/Drawer.h"
#include "barcodes/PlainSymbol.h"
#include "barcodes/ZintBridge.h"
#include "barcodes/generators/Code39Charset.h"

#include <zint.h>

namespace BarcodesLib {

namespace {

constexpr int kValidateMaxWeight = 74;
constexpr int kFixMaxWeight = 73;
const char* const kCheckTable = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";

} // namespace

Code39Generator::Code39Generator()
    : BarHeight(sdDefLineWidth, sdDefLineHeight)
{
    setMainText("barcode");
    setDefHumanReadableTextSize(8);
}

Code39Generator::~Code39Generator() = default;

const char* Code39Generator::uniqueId()
{
    return "code-39";
}

const char* Code39Generator::uniqueName()
{
    return "Code-39";
}

bool Code39Generator::isEnabledStartStopCharacters() const
{
    return m_startStopCharacters;
}

void Code39Generator::setEnabledStartStopCharacters(bool on)
{
    m_startStopCharacters = on;
}

bool Code39Generator::addCheckDigit() const
{
    return m_addCheckDigit;
}

void Code39Generator::setAddCheckDigit(bool on)
{
    m_addCheckDigit = on;
}

bool Code39Generator::fullASCII() const
{
    return m_fullASCII;
}

void Code39Generator::setFullASCII(bool on)
{
    m_fullASCII = on;
}

bool Code39Generator::isBadChar(char c) const
{
    return Code39Charset::isBadChar(c, m_fullASCII);
}

int Code39Generator::sizeOfChar(char c) const
{
    return Code39Charset::sizeOfChar(c, m_fullASCII);
}

std::string Code39Generator::DoFixData(const std::string& text) const
{
    return Code39Charset::fixData(text, m_fullASCII, kFixMaxWeight);
}

char Code39Generator::crc(const std::string& text) const
{
    int sum = 0;
    for (char c : text)
        sum += cpos(kCheckTable, c);  // 0 for a character outside the table
    return kCheckTable[sum % 43];
}

std::string Code39Generator::fixedText() const
{
    std::string text = DoFixData(mainText());
    if (m_addCheckDigit)
        text += crc(text);
    return text;
}

std::string Code39Generator::processText(const std::string& text) const
{
    if (text.empty() || !m_startStopCharacters)
        return text;
    return "*" + text + "*";
}

std::string Code39Generator::fixedMainText() const
{
    return fixedText();
}

void Code39Generator::Fix()
{
    setMainText(DoFixData(mainText()));
}

std::string Code39Generator::simpleText() const
{
    return processText(fixedText());
}

BarcodeData Code39Generator::make() const
{
    const std::string text = fixedText();
    BarcodeData data = encodePlainSymbol(m_fullASCII ? BARCODE_EXCODE39 : BARCODE_CODE39, UNICODE_MODE, text);
    Code39Charset::fillPlaceholder(data);
    return data;
}

Size Code39Generator::barsSize(const BarcodeData& data) const
{
    return {lineWidth() * data.width, lineHeight()};
}

Size Code39Generator::size(const ITextMeasurement* measurement) const
{
    return simpleTextExpandSize(barsSize(make()), measurement);
}

void Code39Generator::draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const
{
    const BarcodeData data = make();
    const Point corner = simpleTextDraw(canvas, barsSize(data), measurement, position);
    Drawer(canvas, lineWidth()).drawBarcodeData(data.lines, corner.x, corner.y, {lineHeight()}, widthAdjustment());
}

int Code39Generator::Validate() const
{
    const int result = Code39Charset::validate(mainText(), m_fullASCII, kValidateMaxWeight);
    if (result != ValidationResult::Valid)
        return result;
    return encodeValidationResult(make());
}

} // namespace BarcodesLib
