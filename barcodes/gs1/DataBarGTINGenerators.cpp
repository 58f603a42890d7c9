/*
 * Repairs a text into a GTIN with its check digit, encodes the data digits through libzint and
 * draws the bars in rows with a text line. The common base does this work, steered by a Symbol
 * record from the constructor of each concrete generator and by two virtual methods: barsHeight()
 * feeds the measured size and rowHeights() the drawing, so the row heights must add up to the bar
 * height. Printing and encoding both start from DoFixData(), which keeps the text line and the
 * bars in step whatever the main text holds.
 */
#include "barcodes/gs1/DataBarGTINGenerators.h"

#include "barcodes/CheckDigits.h"
#include "barcodes/Drawer.h"
#include "barcodes/PlainSymbol.h"
#include "barcodes/ZintBridge.h"

#include <zint.h>

#include <algorithm>
#include <iterator>

namespace BarcodesLib {

namespace {

constexpr size_t kGTINLength = 14;
constexpr size_t kDataLength = 13;
constexpr const char* kSample = "12345678901231";

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

DataBarGTINGenerator::DataBarGTINGenerator(const Symbol& symbol)
    : m_symbol(symbol)
{
    setMainText(symbol.sample);
    setDefHumanReadableTextSize(symbol.textSize);
}

DataBarGTINGenerator::~DataBarGTINGenerator() = default;

// The weights 3 and 1 alternate from the first character, which matches the GS1 rule for 13 data
// digits. For 12345678901231 the sum is 29 * 3 + 22 = 109, the remainder 9 and the check digit 1.
// The return value judges the last character, so it is meaningful for a full 14-digit text;
// callers pass digits only.
int DataBarGTINGenerator::crc(const std::string& text, char* check) const
{
    const size_t n = std::min(text.size(), kDataLength);
    int sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += ctoi(text[i]) * (i % 2 == 0 ? 3 : 1);
    const int r = sum % 10;
    // A remainder of 0 needs its own case, as 10 - 0 is not a single digit.
    const char digit = itoc(r == 0 ? 0 : 10 - r);
    if (check)
        *check = digit;
    return (!text.empty() && text.back() == digit) ? ValidationResult::Valid : ValidationResult::InvalidCheckDigit;
}

std::string DataBarGTINGenerator::DoFixData(const std::string& text) const
{
    std::string digits;
    std::copy_if(text.begin(), text.end(), std::back_inserter(digits), isDigit);
    if (digits.empty())
        digits.assign(m_symbol.limited ? kDataLength : kGTINLength, '0');
    else if (digits.size() < kGTINLength)
        digits.append(kGTINLength - digits.size(), '0');
    else
        digits.resize(kGTINLength);
    // Has to precede the check digit calculation, which covers the first digit.
    if (m_symbol.limited && digits[0] != '0' && digits[0] != '1')
        digits[0] = '0';
    char check = '0';
    if (crc(digits, &check) != ValidationResult::Valid)
        digits.back() = check;
    return digits;
}

std::string DataBarGTINGenerator::fixedMainText() const
{
    return DoFixData(mainText());
}

void DataBarGTINGenerator::Fix()
{
    setMainText(fixedMainText());
}

std::string DataBarGTINGenerator::simpleText() const
{
    return DoFixData(mainText());
}

BarcodeData DataBarGTINGenerator::make() const
{
    SymbolSettings settings{m_symbol.symbology, UNICODE_MODE};
    settings.outputOptions = BARCODE_BOX;
    // The 14th digit is cut off because libzint computes it itself; passing it along would hand
    // over one digit too many.
    return encodeSymbol(settings, simpleText().substr(0, kDataLength));
}

Size DataBarGTINGenerator::barsSize(const BarcodeData& data) const
{
    // Width comes from the encoded data, height from the generator, so a failed encode does not
    // reduce the height.
    return {sdDefLineWidth * data.width, barsHeight()};
}

Size DataBarGTINGenerator::size(const ITextMeasurement* measurement) const
{
    return simpleTextExpandSize(barsSize(make()), measurement);
}

void DataBarGTINGenerator::draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const
{
    const BarcodeData data = make();
    const Point corner = simpleTextDraw(canvas, barsSize(data), measurement, position);
    Drawer(canvas, sdDefLineWidth).drawBarcodeData(data.lines, corner.x, corner.y, rowHeights(), widthAdjustment());
}

int DataBarGTINGenerator::Validate() const
{
    const std::string text = mainText();
    if (!std::all_of(text.begin(), text.end(), isDigit))
        return ValidationResult::IncorrectSymbols;
    if (text.size() > kGTINLength)
        return ValidationResult::TooMuchData;
    // An empty text passes the digit test above and is reported here; beyond this point text[0]
    // exists.
    if (text.size() < kDataLength)
        return ValidationResult::NotEnoughData;
    if (m_symbol.limited && text[0] != '0' && text[0] != '1')
        return ValidationResult::IncorrectSymbols;
    // A 13-digit text skips this test, since crc() would compare its last data digit with the
    // check digit.
    if (text.size() == kGTINLength && crc(text, nullptr) != ValidationResult::Valid)
        return ValidationResult::InvalidCheckDigit;
    // At this stage the repair inside make() can do no more than append a missing check digit, so
    // the trial encode judges the digits as entered.
    return encodeValidationResult(make());
}

DataBarGTINWithBarHeight::DataBarGTINWithBarHeight(const Symbol& symbol, double defaultHeight)
    : DataBarGTINGenerator(symbol)
    , BarHeight(sdDefLineWidth, defaultHeight)
{
}

double DataBarGTINWithBarHeight::barsHeight() const
{
    return lineHeight();
}

std::vector<double> DataBarGTINWithBarHeight::rowHeights() const
{
    return {lineHeight()};
}

DataBarOmniGenerator::DataBarOmniGenerator()
    : DataBarGTINWithBarHeight({BARCODE_DBAR_OMN, false, 8, kSample}, sdDefLineHeight)
{
}

const char* DataBarOmniGenerator::uniqueId()
{
    return "databar-omnidirectional";
}

const char* DataBarOmniGenerator::uniqueName()
{
    return "DataBar Omnidirectional";
}


// libzint gets the same symbology as for the Omnidirectional symbol. The difference is
// sdDefLineHeight, which resolves to this class's own constant, 3.302 instead of 8.382.
DataBarTruncatedGenerator::DataBarTruncatedGenerator()
    : DataBarGTINWithBarHeight({BARCODE_DBAR_OMN, false, 8, kSample}, sdDefLineHeight)
{
}

const char* DataBarTruncatedGenerator::uniqueId()
{
    return "databar-truncated";
}

const char* DataBarTruncatedGenerator::uniqueName()
{
    return "DataBar Truncated";
}


// Built directly on the common base without BarHeight, so both height methods have to be supplied
// here.
DataBarStackedGenerator::DataBarStackedGenerator()
    : DataBarGTINGenerator({BARCODE_DBAR_STK, false, 4, kSample})
{
}

const char* DataBarStackedGenerator::uniqueId()
{
    return "databar-stacked";
}

const char* DataBarStackedGenerator::uniqueName()
{
    return "DataBar Stacked";
}

double DataBarStackedGenerator::barsHeight() const
{
    return sdDefLineHeight;
}

std::vector<double> DataBarStackedGenerator::rowHeights() const
{
    // The three must sum to the height reported above: 1.27 + 0.254 + 1.778 = 3.302.
    return {sdDefTopRowHeight, sdDefSeparatorHeight, sdDefBottomRowHeight};
}

DataBarOmniStackedGenerator::DataBarOmniStackedGenerator()
    : DataBarGTINWithBarHeight({BARCODE_DBAR_OMNSTK, false, 8, kSample}, sdDefLineHeight)
{
}

const char* DataBarOmniStackedGenerator::uniqueId()
{
    return "databar-stacked-omnidirectional";
}

const char* DataBarOmniStackedGenerator::uniqueName()
{
    return "DataBar Stacked Omnidirectional";
}

std::vector<double> DataBarOmniStackedGenerator::rowHeights() const
{
    const double separator = sdDefLineWidth;  // one module
    // What remains after the separators is halved: at the default height (17.526 - 0.762) * 0.5 =
    // 8.382. The three separators add up to sdDefSeparatorHeight, so the five heights fill
    // lineHeight() exactly.
    const double row = (lineHeight() - sdDefSeparatorHeight) * 0.5;
    return {row, separator, separator, separator, row};
}

// The flag turns on the first-digit rule in DoFixData() and Validate(). The sample starts with 0
// to meet it, and its check digit fits: 22 * 3 + 26 = 92 gives 8.
DataBarLimitedGenerator::DataBarLimitedGenerator()
    : DataBarGTINWithBarHeight({BARCODE_DBAR_LTD, true, 8, "01234567890128"}, sdDefLineHeight)
{
}

const char* DataBarLimitedGenerator::uniqueId()
{
    return "databar-limited";
}

const char* DataBarLimitedGenerator::uniqueName()
{
    return "DataBar Limited";
}


} // namespace BarcodesLib
