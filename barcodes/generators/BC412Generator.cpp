#include "barcodes/generators/BC412Generator.h"

#include "barcodes/PlainSymbol.h"
#include "barcodes/ZintBridge.h"
#include "barcodes/generators/SingleRowLayout.h"

#include <zint.h>

#include <algorithm>

namespace BarcodesLib {

namespace {

constexpr size_t kMinLength = 7;
constexpr size_t kMaxLength = 18;

bool inAlphabet(char c)
{
    return BC412Generator::alphabet().find(c) != std::string::npos;
}

} // namespace

const std::string& BC412Generator::alphabet()
{
    static const std::string characters = "0123456789ABCDEFGHIJKLMNPQRSTUVWXYZ";
    return characters;
}

BC412Generator::BC412Generator()
    : BarHeight(sdDefLineWidth, sdDefLineHeight)
{
    setMainText("12345678");
    setDefHumanReadableTextSize(4);
}

BC412Generator::~BC412Generator() = default;

const char* BC412Generator::uniqueId()
{
    return "bc412";
}

const char* BC412Generator::uniqueName()
{
    return "BC412";
}

std::string BC412Generator::DoFixData(const std::string& text) const
{
    std::string fixed;
    for (char c : text) {
        // ASCII only: bytes of 128 and above stay as they are (and are dropped below).
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c == 'O')
            c = '0';
        if (inAlphabet(c))
            fixed += c;
    }
    if (fixed.size() < kMinLength)
        fixed.insert(0, kMinLength - fixed.size(), '0');
    if (fixed.size() > kMaxLength)
        fixed.resize(kMaxLength);
    return fixed;
}

std::string BC412Generator::fixedMainText() const
{
    return DoFixData(mainText());
}

std::string BC412Generator::simpleText() const
{
    return DoFixData(mainText());
}

void BC412Generator::Fix()
{
    setMainText(fixedMainText());
}

BarcodeData BC412Generator::make() const
{
    return encodePlainSymbol(BARCODE_BC412, DATA_MODE, simpleText());
}

Size BC412Generator::size(const ITextMeasurement* measurement) const
{
    return singleRowSize(*this, make(), lineWidth(), lineHeight(), measurement);
}

void BC412Generator::draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const
{
    drawSingleRow(*this, canvas, make(), lineWidth(), lineHeight(), measurement, position, widthAdjustment());
}

int BC412Generator::Validate() const
{
    const std::string text = mainText();
    if (!std::all_of(text.begin(), text.end(), inAlphabet))
        return ValidationResult::IncorrectSymbols;
    if (text.size() < kMinLength)
        return ValidationResult::NotEnoughData;
    if (text.size() > kMaxLength)
        return ValidationResult::TooMuchData;
    return encodeValidationResult(make());
}

} // namespace BarcodesLib
