#include "barcodes/generators/PharmacodeGenerator.h"

#include "barcodes/PlainSymbol.h"
#include "barcodes/ZintBridge.h"
#include "barcodes/generators/Interleaved2Of5Generator.h"
#include "barcodes/generators/SingleRowLayout.h"

#include <zint.h>

#include <algorithm>
#include <climits>

namespace BarcodesLib {

namespace {

constexpr int kMin = 3;
constexpr int kMax = 131070;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The digits of `text` as an int, as a stream reads one: empty is 0, above the int range INT_MAX.
int readNumber(const std::string& text)
{
    long long value = 0;
    for (char c : text) {
        if (!isDigit(c))
            continue;
        value = std::min<long long>(value * 10 + (c - '0'), INT_MAX);
    }
    return static_cast<int>(value);
}

} // namespace

PharmacodeGenerator::PharmacodeGenerator()
    : BarHeight(sdDefLineWidth, sdDefLineHeight)
{
    setMainText("123456");
    setDefHumanReadableTextSize(8);
}

PharmacodeGenerator::~PharmacodeGenerator() = default;

const char* PharmacodeGenerator::uniqueId()
{
    return "pharmacode";
}

const char* PharmacodeGenerator::uniqueName()
{
    return "Pharmacode";
}

std::string PharmacodeGenerator::DoFixData(const std::string& text) const
{
    if (std::none_of(text.begin(), text.end(), isDigit))
        return intToString(kMin, nullptr);
    return intToString(std::clamp(readNumber(text), kMin, kMax), nullptr);
}

std::string PharmacodeGenerator::fixedMainText() const
{
    return DoFixData(mainText());
}

std::string PharmacodeGenerator::simpleText() const
{
    return DoFixData(mainText());
}

void PharmacodeGenerator::Fix()
{
    setMainText(fixedMainText());
}

BarcodeData PharmacodeGenerator::make() const
{
    return encodePlainSymbol(BARCODE_PHARMA, UNICODE_MODE, simpleText());
}

Size PharmacodeGenerator::size(const ITextMeasurement* measurement) const
{
    return singleRowSize(*this, make(), lineWidth(), lineHeight(), measurement);
}

void PharmacodeGenerator::draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const
{
    drawSingleRow(*this, canvas, make(), lineWidth(), lineHeight(), measurement, position, widthAdjustment());
}

int PharmacodeGenerator::Validate() const
{
    const std::string text = mainText();
    if (!std::all_of(text.begin(), text.end(), isDigit))
        return ValidationResult::IncorrectSymbols;
    const int value = readNumber(text);
    if (value < kMin)
        return ValidationResult::NotEnoughData;
    if (value > kMax)
        return ValidationResult::TooMuchData;
    return encodeValidationResult(make());
}

} // namespace BarcodesLib
