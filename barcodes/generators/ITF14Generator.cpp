/*
 * Draws ITF-14 symbols from whatever text is stored. fixedText() repairs it to 14 digits, and
 * simpleText(), make() and Fix() all start from that result, so the text line and the bars carry
 * the same number. barcodeSize() computes the frame from the options alone, and draw() places the
 * border bars and the encoded row inside that frame. Validate() looks at the stored text itself
 * before it tries the encode.
 */
#include "barcodes/generators/ITF14Generator.h"

#include "barcodes/CheckDigits.h"
#include "barcodes/Drawer.h"
#include "barcodes/ICanvas.h"
#include "barcodes/PlainSymbol.h"
#include "barcodes/ZintBridge.h"
#include "barcodes/generators/RatioValues.h"

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace BarcodesLib {

namespace {

enum BorderType { None = 0, Bind = 1, Box = 2 };

constexpr double kSideSpace = 10.16;
// Every ITF-14 symbol has 29 wide and 48 narrow elements of 1.02 mm (narrow).
constexpr double kWidePerRatio = 29 * 1.02;
// Of the 70 elements for 14 digits, 28 are wide and 42 narrow. The start pattern adds four narrow
// ones, the stop pattern one wide and two narrow.
constexpr double kNarrowTotal = 48 * 1.02;
// Shared by the border types and the text formats, which both have three entries; a longer list
// needs a length of its own.
constexpr int kListLength = 3;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

ITF14Generator::ITF14Generator()
    : BarHeight(sdDefLineWidth, sdDefLineHeight)
{
    // ratioValue() reads this list with at(), which throws while the list is empty, so it is
    // filled here. The default index 5 is 2.25 + 5 * 0.05 = 2.50.
    fillRatioValues(m_ratioValues, 2.25, 3.0, 0.05);
    setMainText("12345678901231");
    setDefHumanReadableTextSize(28);
}

ITF14Generator::~ITF14Generator() = default;

const char* ITF14Generator::uniqueId()
{
    return "itf-14";
}

const char* ITF14Generator::uniqueName()
{
    return "ITF-14";
}

std::string ITF14Generator::borderTypeValues() const
{
    return "None,Bind,Box";
}

int ITF14Generator::borderType() const
{
    return m_borderType;
}

void ITF14Generator::setBorderType(int index)
{
    m_borderType = clampIndex(index, kListLength);
}

double ITF14Generator::borderWidth() const
{
    return m_borderWidth;
}

void ITF14Generator::setBorderWidth(double width)
{
    // A NaN would pass through the clamp below, because its comparisons are false and max and min
    // then return their first argument.
    if (std::isnan(width))
        return;
    m_borderWidth = std::min(std::max(width, 0.01), 10.0);
}

std::string ITF14Generator::hrtFormats() const
{
    return "No Separators,Spaces,Dashes";
}

int ITF14Generator::hrtFormat() const
{
    return m_hrtFormat;
}

void ITF14Generator::setHrtFormat(int index)
{
    m_hrtFormat = clampIndex(index, kListLength);
}

std::string ITF14Generator::ratioValues() const
{
    return ratioLabels(m_ratioValues);
}

int ITF14Generator::ratio() const
{
    return m_ratio;
}

void ITF14Generator::setRatio(int index)
{
    m_ratio = clampIndex(index, static_cast<int>(m_ratioValues.size()));
}

double ITF14Generator::ratioValue() const
{
    return m_ratioValues.at(static_cast<size_t>(m_ratio));
}

double ITF14Generator::getSideSpace() const
{
    return kSideSpace;
}

std::string ITF14Generator::DoFixData(const std::string& text) const
{
    std::string digits;
    std::copy_if(text.begin(), text.end(), std::back_inserter(digits), isDigit);
    // Zeros go to the end, not the front. "123" becomes "1230000000000", whose weighted sum 3 + 2
    // + 9 = 14 gives the check digit 6. A stored 14th digit is cut off and computed anew.
    if (digits.size() < 13)
        digits.append(13 - digits.size(), '0');
    digits.resize(13);
    return digits + computeCrcGS1(digits);
}

std::string ITF14Generator::fixedText() const
{
    return DoFixData(mainText());
}

std::string ITF14Generator::fixedMainText() const
{
    return fixedText();
}

void ITF14Generator::Fix()
{
    setMainText(fixedMainText());
}

std::string ITF14Generator::simpleText() const
{
    std::string text = fixedText();
    if (m_hrtFormat == 0)
        return text;
    // Groups the digits 1-2-5-5-1.
    const char* separator = m_hrtFormat == 1 ? " " : "-";
    // The positions count the separators already inserted, so they must run in ascending order:
    // "12345678901231" becomes "1 23 45678 90123 1".
    for (size_t position : {1, 4, 10, 16})
        text.insert(position, separator);
    return text;
}

BarcodeData ITF14Generator::make() const
{
    const std::string digits = fixedText().substr(0, 13);  // libzint adds the check digit itself
    return encodeSymbol({BARCODE_ITF14, UNICODE_MODE, 0, 0, BARCODE_BOX}, digits);
}

Size ITF14Generator::barcodeSize(const BarcodeData&) const
{
    // At ratio 2.50 this is 73.95 + 48.96 + 20.32 = 143.23 mm. A box of 4.8 mm bars adds 9.6 mm.
    double width = kWidePerRatio * ratioValue() + kNarrowTotal + 2 * kSideSpace;
    double height = lineHeight();
    if (m_borderType == Box)
        width += 2 * m_borderWidth;
    if (m_borderType == Bind || m_borderType == Box)
        height += 2 * m_borderWidth;
    return {width, height};
}

Size ITF14Generator::size(const ITextMeasurement* measurement) const
{
    return simpleTextExpandSize(barcodeSize(BarcodeData()), measurement);
}

void ITF14Generator::draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const
{
    const BarcodeData data = make();
    if (data.lines.empty())
        return;
    const Size framed = barcodeSize(data);
    const Point corner = simpleTextDraw(canvas, framed, measurement, position);
    const double lw = lineWidth();
    const double lh = lineHeight();
    const double adjustment = widthAdjustment();
    double x = corner.x;
    double y = corner.y;
    if (m_borderType == Bind || m_borderType == Box) {
        canvas->drawRect(1, x, y, framed.width, m_borderWidth, adjustment);
        // From here y is the top of the bars, so the lower bearer bar starts one bar height
        // further down.
        y += m_borderWidth;
        canvas->drawRect(1, x, y + lh, framed.width, m_borderWidth, adjustment);
        if (m_borderType == Box) {
            canvas->drawRect(1, x, y, m_borderWidth, lh, adjustment);
            canvas->drawRect(1, x + framed.width - m_borderWidth, y, m_borderWidth, lh, adjustment);
            // The side space starts inside the box; with Bind the bars keep the frame's left edge.
            x += m_borderWidth;
        }
    }
    const std::vector<bool>& row = data.lines.front();
    // libzint writes a wide element as three modules.
    Drawer(canvas, lw, ratioValue() * lw)
        .drawWideNarrowLines(row, 0, static_cast<int>(row.size()), 2, x + kSideSpace, y, lh, adjustment);
}

int ITF14Generator::Validate() const
{
    const std::string text = mainText();
    // An empty text passes this test and is caught below as NotEnoughData.
    if (!std::all_of(text.begin(), text.end(), isDigit))
        return ValidationResult::IncorrectSymbols;
    if (text.size() > 14)
        return ValidationResult::TooMuchData;
    if (text.size() < 13)
        return ValidationResult::NotEnoughData;
    if (text.size() == 14 && text.back() != computeCrcGS1(text.substr(0, 13)))
        return ValidationResult::InvalidCheckDigit;
    return encodeValidationResult(make());
}

} // namespace BarcodesLib
