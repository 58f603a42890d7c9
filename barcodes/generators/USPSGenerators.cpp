#include "barcodes/generators/USPSGenerators.h"

#include "barcodes/CheckDigits.h"
#include "barcodes/PlainSymbol.h"
#include "barcodes/generators/PostalLayout.h"

#include <zint.h>

#include <algorithm>
#include <iterator>

namespace BarcodesLib {

namespace {

constexpr size_t kTrackingCode = 20;
constexpr size_t kMaxOneCode = 31;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string digitsOf(const std::string& text)
{
    std::string digits;
    std::copy_if(text.begin(), text.end(), std::back_inserter(digits), isDigit);
    return digits;
}

// A digit-sum check digit on the last of `digits`: Valid when it matches.
int checkLastDigit(const std::string& digits)
{
    return digits.back() == computeCrcModulo10(digits.substr(0, digits.size() - 1))
               ? ValidationResult::Valid
               : ValidationResult::InvalidCheckDigit;
}

// PLANET and POSTNET: the data lengths without (`plain`) and with (`checked`) check digit.
int validateTallShort(const std::string& text, std::initializer_list<size_t> plain, std::initializer_list<size_t> checked)
{
    if (text.empty())
        return ValidationResult::NotEnoughData;
    if (!std::all_of(text.begin(), text.end(), isDigit))
        return ValidationResult::IncorrectSymbols;
    const auto has = [&](std::initializer_list<size_t> lengths) {
        return std::find(lengths.begin(), lengths.end(), text.size()) != lengths.end();
    };
    if (has(plain))
        return ValidationResult::Valid;
    if (has(checked))
        return checkLastDigit(text);
    return text.size() < *std::max_element(checked.begin(), checked.end()) ? ValidationResult::NotEnoughData
                                                                           : ValidationResult::TooMuchData;
}

// The repaired PLANET or POSTNET digits without their check digit, which libzint adds itself.
BarcodeData encodeTallShort(int symbology, const std::string& fixed)
{
    return encodePlainSymbol(symbology, DATA_MODE, fixed.substr(0, fixed.size() - 1));
}

// Tall bars are the full height, short ones 1.27 mm of 3.175.
void drawTallShort(ICanvas* canvas, const BarcodeData& data, double barWidth, double height, const Point& position,
                   double widthAdjustment)
{
    const double shortBar = 1.27 * height / 3.175;
    drawPostalRows(canvas, data, barWidth, USPSPlanetGenerator::sdGap, position, {height - shortBar, shortBar},
                   widthAdjustment);
}

} // namespace

USPSOneCodeGenerator::USPSOneCodeGenerator()
    : BarHeight(sdDefLineWidth, sdDefLineHeight)
{
    setMainText("1234567890123456789012345678901");
}

USPSOneCodeGenerator::~USPSOneCodeGenerator() = default;

const char* USPSOneCodeGenerator::uniqueId()
{
    return "onecode";
}

const char* USPSOneCodeGenerator::uniqueName()
{
    return "USPS OneCode";
}

std::string USPSOneCodeGenerator::DoFixData(const std::string& text) const
{
    std::string digits = digitsOf(text);
    if (digits.size() < kTrackingCode)
        digits.append(kTrackingCode - digits.size(), '0');
    if (digits[1] > '4')
        digits[1] = '4';
    const size_t n = digits.size();
    if (n > kMaxOneCode)
        digits.resize(kMaxOneCode);
    else if (n > 29)
        digits.append(31 - n, '0');
    else if (n > 25)
        digits.append(29 - n, '0');
    else if (n > 20)
        digits.append(25 - n, '0');
    return digits;
}

std::string USPSOneCodeGenerator::fixedMainText() const
{
    return DoFixData(mainText());
}

void USPSOneCodeGenerator::Fix()
{
    setMainText(fixedMainText());
}

BarcodeData USPSOneCodeGenerator::make() const
{
    std::string text = fixedMainText();
    if (text.size() > kTrackingCode)
        text.insert(kTrackingCode, "-");
    return encodePlainSymbol(BARCODE_USPS_IMAIL, DATA_MODE, text);
}

Size USPSOneCodeGenerator::size(const ITextMeasurement*) const
{
    return {postalWidth(make(), lineWidth(), sdGap), lineHeight()};
}

void USPSOneCodeGenerator::draw(ICanvas* canvas, const ITextMeasurement*, const Point& position) const
{
    const double h = lineHeight();
    const double tracker = 1.04 * h / 3.42;
    const double part = (h - tracker) * 0.5;
    drawPostalRows(canvas, make(), lineWidth(), sdGap, position, {part, tracker, part}, widthAdjustment());
}

int USPSOneCodeGenerator::Validate() const
{
    const std::string text = mainText();
    if (!std::all_of(text.begin(), text.end(), isDigit))
        return ValidationResult::IncorrectSymbols;
    if (text.size() < kTrackingCode)
        return ValidationResult::NotEnoughData;
    if (text.size() > kMaxOneCode)
        return ValidationResult::TooMuchData;
    const size_t n = text.size();
    if (n == 20 || n == 25 || n == 29 || n == 31)
        return text[1] > '4' ? ValidationResult::IncorrectSymbols : ValidationResult::Valid;
    return ValidationResult::NotEnoughData;
}

USPSPlanetGenerator::USPSPlanetGenerator()
    : BarHeight(sdDefLineWidth, sdDefLineHeight)
{
    setMainText("123456789014");
}

USPSPlanetGenerator::~USPSPlanetGenerator() = default;

const char* USPSPlanetGenerator::uniqueId()
{
    return "planet";
}

const char* USPSPlanetGenerator::uniqueName()
{
    return "USPS Planet";
}

std::string USPSPlanetGenerator::DoFixData(const std::string& text) const
{
    std::string digits = digitsOf(text);
    if (digits.size() < 11)
        digits.append(11 - digits.size(), '0');
    if (digits.size() > 14)
        digits.resize(14);
    if (digits.size() == 12 || digits.size() == 14)
        digits.pop_back();
    return digits + computeCrcModulo10(digits);
}

std::string USPSPlanetGenerator::fixedMainText() const
{
    return DoFixData(mainText());
}

void USPSPlanetGenerator::Fix()
{
    setMainText(fixedMainText());
}

BarcodeData USPSPlanetGenerator::make() const
{
    return encodeTallShort(BARCODE_PLANET, fixedMainText());
}

Size USPSPlanetGenerator::size(const ITextMeasurement*) const
{
    return {postalWidth(make(), lineWidth(), sdGap), lineHeight()};
}

void USPSPlanetGenerator::draw(ICanvas* canvas, const ITextMeasurement*, const Point& position) const
{
    drawTallShort(canvas, make(), lineWidth(), lineHeight(), position, widthAdjustment());
}

int USPSPlanetGenerator::Validate() const
{
    return validateTallShort(mainText(), {11, 13}, {12, 14});
}

USPSPostnetGenerator::USPSPostnetGenerator()
    : BarHeight(sdDefLineWidth, sdDefLineHeight)
{
    setMainText("123456789014");
}

USPSPostnetGenerator::~USPSPostnetGenerator() = default;

const char* USPSPostnetGenerator::uniqueId()
{
    return "postnet";
}

const char* USPSPostnetGenerator::uniqueName()
{
    return "USPS Postnet";
}

std::string USPSPostnetGenerator::DoFixData(const std::string& text) const
{
    std::string digits = digitsOf(text);
    if (digits.size() < 5)
        digits.append(5 - digits.size(), '0');
    if (digits.size() == 7 || digits.size() == 8)
        digits.append(9 - digits.size(), '0');
    if (digits.size() > 12)
        digits.resize(12);
    if (digits.size() == 6 || digits.size() == 10 || digits.size() == 12)
        digits.pop_back();
    return digits + computeCrcModulo10(digits);
}

std::string USPSPostnetGenerator::fixedMainText() const
{
    return DoFixData(mainText());
}

void USPSPostnetGenerator::Fix()
{
    setMainText(fixedMainText());
}

BarcodeData USPSPostnetGenerator::make() const
{
    return encodeTallShort(BARCODE_POSTNET, fixedMainText());
}

Size USPSPostnetGenerator::size(const ITextMeasurement*) const
{
    return {postalWidth(make(), lineWidth(), sdGap), lineHeight()};
}

void USPSPostnetGenerator::draw(ICanvas* canvas, const ITextMeasurement*, const Point& position) const
{
    drawTallShort(canvas, make(), lineWidth(), lineHeight(), position, widthAdjustment());
}

int USPSPostnetGenerator::Validate() const
{
    return validateTallShort(mainText(), {5, 9, 11}, {6, 10, 12});
}

} // namespace BarcodesLib
