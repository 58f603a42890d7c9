/*
 * Draws digits as Interleaved 2 of 5 bars, which need an even count. DoFixData() repairs the
 * stored text, simpleText() adds the optional check digit, and that one string is both encoded by
 * make() and shown as the text line. The width is read off the encoded row, so size() has to
 * encode as well. Validate() checks the stored text first and then encodes the repaired one.
 */
#include "barcodes/generators/Interleaved2Of5Generator.h"

#include "barcodes/CheckDigits.h"
#include "barcodes/Drawer.h"
#include "barcodes/PlainSymbol.h"
#include "barcodes/ZintBridge.h"
#include "barcodes/generators/RatioValues.h"

#include <zint.h>

#include <algorithm>
#include <iterator>
#include <locale>
#include <sstream>

namespace BarcodesLib {

namespace {

// libzint encodes up to 90 digits: 88 leave room for the check digit and the "0" before it.
constexpr size_t kMaxRepairedDigits = 88;
// Validate() refuses odd counts before it compares with this limit, so 88 digits are the longest
// text that passes.
constexpr size_t kMaxValidDigits = 89;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::string intToString(int value, bool* ok)
{
    std::ostringstream out;
    // The classic locale has no digit grouping, so 1000 is written "1000" under any global locale.
    out.imbue(std::locale::classic());
    out << value;
    if (ok)
        *ok = !out.fail();
    return out.str();
}

Interleaved2Of5Generator::Interleaved2Of5Generator()
    : BarHeight(sdDefLineWidth, sdDefLineHeight)
{
    // The ratio 2.00 comes in front of the evenly spaced ones, so index 1 is 2.25 and the default
    // index 5 is 2.45.
    m_ratioValues.push_back(2.0);
    fillRatioValues(m_ratioValues, 2.25, 3.0, 0.05);
    setMainText("123456");
    setDefHumanReadableTextSize(7);
}

Interleaved2Of5Generator::~Interleaved2Of5Generator() = default;

const char* Interleaved2Of5Generator::uniqueId()
{
    return "i25";
}

const char* Interleaved2Of5Generator::uniqueName()
{
    return "Interleaved 2 of 5";
}

bool Interleaved2Of5Generator::addCheckDigit() const
{
    return m_addCheckDigit;
}

void Interleaved2Of5Generator::setAddCheckDigit(bool on)
{
    m_addCheckDigit = on;
}

std::string Interleaved2Of5Generator::ratioValues() const
{
    return ratioLabels(m_ratioValues);
}

int Interleaved2Of5Generator::ratio() const
{
    return m_ratio;
}

void Interleaved2Of5Generator::setRatio(int index)
{
    m_ratio = clampIndex(index, static_cast<int>(m_ratioValues.size()));
}

double Interleaved2Of5Generator::ratioValue() const
{
    return m_ratioValues.at(static_cast<size_t>(m_ratio));
}

std::string Interleaved2Of5Generator::DoFixData(const std::string& text) const
{
    std::string digits;
    std::copy_if(text.begin(), text.end(), std::back_inserter(digits), isDigit);
    if (digits.size() > kMaxRepairedDigits)
        digits.resize(kMaxRepairedDigits);
    if (digits.empty())
        return "00";
    // The cut above leaves an even 88 digits, so only shorter texts can get the "0": "12345"
    // becomes "012345".
    if (digits.size() % 2)
        digits.insert(0, "0");
    return digits;
}

std::string Interleaved2Of5Generator::simpleText() const
{
    const std::string text = mainText();
    std::string s = DoFixData(text);
    if (!m_addCheckDigit)
        return s;
    // The "0" the repair put in front goes again when the check digit evens the count.
    const auto firstDigit = std::find_if(text.begin(), text.end(), isDigit);
    // With "12345" the repaired "012345" loses its zero again, and the check digit makes six
    // digits. A text whose own first digit is 0 keeps its zeros.
    if (s.front() == '0' && (firstDigit == text.end() || *firstDigit != '0'))
        s.erase(0, 1);
    s += computeCrcGS1(s);
    // An even count such as "123456" becomes odd with the check digit, so a "0" in front brings it
    // to eight.
    if (s.size() % 2)
        s.insert(0, "0");
    return s;
}

std::string Interleaved2Of5Generator::fixedMainText() const
{
    return simpleText();
}

void Interleaved2Of5Generator::Fix()
{
    setMainText(DoFixData(mainText()));
}

BarcodeData Interleaved2Of5Generator::make() const
{
    return encodePlainSymbol(BARCODE_C25INTER, UNICODE_MODE, simpleText());
}

double Interleaved2Of5Generator::barcodeWidth(const BarcodeData& data) const
{
    if (data.lines.empty())
        return 0;
    const std::vector<bool>& row = data.lines.front();
    const double narrow = lineWidth();
    const double wide = ratioValue() * narrow;
    double width = 0;
    size_t j = 0;
    while (j + 2 < row.size()) {
        // Bars and spaces alternate, so three equal modules are one wide element and any other
        // module is a narrow one.
        if (row[j] == row[j + 1] && row[j] == row[j + 2]) {
            width += wide;
            j += 3;
        } else {
            width += narrow;
            j += 1;
        }
    }
    // The loop stops when fewer than three modules are left, and those are narrow. A row ending in
    // 1 1 1 0 1 adds one wide and two narrow elements.
    return width + static_cast<double>(row.size() - j) * narrow;
}

Size Interleaved2Of5Generator::size(const ITextMeasurement* measurement) const
{
    return simpleTextExpandSize({barcodeWidth(make()), lineHeight()}, measurement);
}

void Interleaved2Of5Generator::draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const
{
    const BarcodeData data = make();
    if (data.lines.empty())
        return;
    const double lw = lineWidth();
    const double lh = lineHeight();
    const Point corner = simpleTextDraw(canvas, {barcodeWidth(data), lh}, measurement, position);
    const std::vector<bool>& row = data.lines.front();
    Drawer(canvas, lw, ratioValue() * lw)
        .drawWideNarrowLines(row, 0, static_cast<int>(row.size()), 2, corner.x, corner.y, lh, widthAdjustment());
}

int Interleaved2Of5Generator::Validate() const
{
    const std::string text = mainText();
    // Without this test an empty text would pass the digit and parity tests and be encoded as the
    // repaired "00".
    if (text.empty())
        return ValidationResult::NotEnoughData;
    if (!std::all_of(text.begin(), text.end(), isDigit))
        return ValidationResult::IncorrectSymbols;
    if (text.size() % 2)
        return ValidationResult::NotEnoughData;
    if (text.size() > kMaxValidDigits)
        return ValidationResult::TooMuchData;
    return encodeValidationResult(make());
}

} // namespace BarcodesLib
