#include "barcodes/generators/Code93Generator.h"

#include "barcodes/CheckDigits.h"
#include "barcodes/Drawer.h"
#include "barcodes/Mutex.h"
#include "barcodes/ZintBridge.h"

#include <zint.h>

namespace BarcodesLib {

namespace {

const char* standardSet()
{
    static const char* const set = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
    return set;
}

bool isDigitOrUpper(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

bool isLower(char c)
{
    return c >= 'a' && c <= 'z';
}

bool isFullASCIIChar(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return isDigitOrUpper(c) || isLower(c) || (b >= 32 && b <= 47) || (b >= 58 && b <= 60) || b == 62 || b == 63
        || b == 96 || (b >= 123 && b <= 126);
}

// What is drawn when there are no rows: Code 39's start/stop character, a space, and the
// character again (narrow elements one module, wide ones two).
std::vector<bool> placeholderRow()
{
    static const char* const pattern = "100101101101" "0" "100101101101";
    std::vector<bool> row;
    for (const char* p = pattern; *p; ++p)
        row.push_back(*p == '1');
    return row;
}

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
    if (m_fullASCII)
        return !isFullASCIIChar(c);
    return !(contains(standardSet(), c) || isLower(c));
}

int Code93Generator::sizeOfChar(char c) const
{
    if (isDigitOrUpper(c))
        return 1;
    if (!m_fullASCII && isLower(c))
        return 1;
    return 2;
}

std::string Code93Generator::DoFixData(const std::string& text) const
{
    std::string filtered;
    for (char c : text) {
        if (isBadChar(c))
            continue;
        filtered += (!m_fullASCII && isLower(c)) ? static_cast<char>(c - 'a' + 'A') : c;
    }
    size_t keep = 0;
    int weight = 0;
    for (char c : text) {
        weight += sizeOfChar(c);
        if (weight > kFixMaxWeight)
            break;
        ++keep;
    }
    return filtered.substr(0, keep);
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
    MutexLocker lock(getGlobalMutex());
    zint_symbol* symbol = ZBarcode_Create();
    if (symbol) {
        symbol->input_mode = UNICODE_MODE;
        symbol->symbology = BARCODE_CODE93;
        symbol->whitespace_width = 0;
        symbol->border_width = 0;
        symbol->output_options = 0;
        symbol->show_hrt = 0;
    }
    BarcodeData data = processSymbol(symbol, text, noRetry);
    if (data.lines.empty()) {
        data.lines = {placeholderRow()};
        data.width = static_cast<int>(data.lines.front().size());
        data.rows = 1;
    }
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
    const std::string text = mainText();
    if (text.empty())
        return ValidationResult::NotEnoughData;
    int weight = 0;
    for (char c : text) {
        if (isBadChar(c))
            return ValidationResult::IncorrectSymbols;
        weight += sizeOfChar(c);
    }
    if (weight > kValidateMaxWeight)
        return ValidationResult::TooMuchData;
    return encodeValidationResult(make());
}

} // namespace BarcodesLib
