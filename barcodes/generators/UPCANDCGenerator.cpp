/*
 * Normalises the stored text to number system 3, ten digits and a check digit, then uses that one
 * string for both encoding and display. The selected format affects only the readable line, the
 * height and what Fix stores, never the bars, since encoding asks for the plain form. Both side
 * boxes are reserved even with the text hidden, because the "N" is drawn in either case. The
 * height rules in size mirror the row positions in draw, so a change to one needs the other.
 */
#include "barcodes/generators/UPCANDCGenerator.h"

#include "barcodes/CheckDigits.h"
#include "barcodes/Drawer.h"
#include "barcodes/ICanvas.h"
#include "barcodes/ITextMeasurement.h"
#include "barcodes/PlainSymbol.h"
#include "barcodes/ValidationResult.h"
#include "barcodes/generators/EanUpcLayout.h"
#include "barcodes/generators/RatioValues.h"

#include <zint.h>

#include <algorithm>
#include <vector>

namespace BarcodesLib {

namespace {

constexpr int kMainModules = 95;
constexpr int kSideModules = 9;
constexpr int kFormats = 4;
// Names and patterns run in parallel, indexed by m_format. Index 0 has to stay the plain one:
// encoding requests it, and size and draw test for it.
const char* const sHrtNames[kFormats] = {"No dashes", "4-4-2", "5-3-2", "5-4-1"};
const char* const sHrtFormats[kFormats] = {"##########", "####-####-##", "#####-###-##", "#####-####-#"};

// The first range is a 3-module guard plus one 7-module digit, then come five digits, the 5-module
// centre guard, five digits, and the last digit with its guard: 10 + 35 + 5 + 35 + 10 = 95.
const std::vector<BarRange> kRanges = {{0, 10, true}, {10, 45, false}, {45, 50, true}, {50, 85, false}, {85, 95, true}};

} // namespace

UPCANDCGenerator::UPCANDCGenerator()
    : BarHeight(sdDefLineWidth, sdDefLineHeight)
{
    setMainText("300000000001");
}

UPCANDCGenerator::~UPCANDCGenerator() = default;

const char* UPCANDCGenerator::uniqueId()
{
    return "ndc";
}

const char* UPCANDCGenerator::uniqueName()
{
    return "National Drug Code";
}

std::string UPCANDCGenerator::hrtFormats() const
{
    std::string values;
    for (int i = 0; i < kFormats; ++i)
        values += std::string(i ? "," : "") + sHrtNames[i];
    return values;
}

int UPCANDCGenerator::hrtFormat() const
{
    return m_format;
}

void UPCANDCGenerator::setHrtFormat(int index)
{
    m_format = clampIndex(index, kFormats);
}

std::string UPCANDCGenerator::formattedMainText(bool formatted) const
{
    std::string digits = digitsOnly(mainText());
    // Testing for empty first keeps front() valid. Text that already begins with 3 gets no second
    // one, even if it has just ten digits; these are then padded to eleven.
    if (digits.empty() || digits.front() != '3')
        digits.insert(digits.begin(), '3');
    // Cutting to eleven also drops a stored check digit, so the one appended next is always
    // computed from the data. Eleven digits not starting with 3 grow to twelve with the prefix and
    // lose their last one here.
    digits = repairDigits(digits, 11, 11);
    digits += computeCrcUPCA(digits);
    // The outer "#" places hold the number system and the check digit. With format 4-4-2,
    // "300000000001" becomes "30000-0000-001".
    return fillDigitPattern(std::string("#") + sHrtFormats[formatted ? m_format : 0] + "#", digits);
}

std::string UPCANDCGenerator::fixedMainText() const
{
    return formattedMainText(true);
}

void UPCANDCGenerator::Fix()
{
    // The dashes stored here do no harm later, since both the repair and Validate reduce the text
    // to its digits first.
    setMainText(fixedMainText());
}

int UPCANDCGenerator::Validate() const
{
    const std::string text = mainText();
    if (!std::all_of(text.begin(), text.end(), [](char c) { return isAsciiDigit(c) || c == '-'; }))
        return ValidationResult::IncorrectSymbols;
    const std::string digits = digitsOnly(text);
    // This also catches empty text and text made of dashes alone, so front() below always has a
    // digit to read.
    if (digits.size() < 11)
        return ValidationResult::NotEnoughData;
    if (digits.size() > 12)
        return ValidationResult::TooMuchData;
    if (digits.front() != '3')
        return ValidationResult::InvalidDataFormat;
    if (digits.size() == 12 && digits.back() != computeCrcUPCA(digits.substr(0, 11)))
        return ValidationResult::InvalidCheckDigit;
    return ValidationResult::Valid;
}

double UPCANDCGenerator::borderLineHeight() const
{
    return lineHeight() + sdDefBorderLineHeightDelta;
}

FontProperties UPCANDCGenerator::fontProperties(const ITextMeasurement* measurement) const
{
    return digitLineFont(*this, measurement, "36789", 33 * lineWidth());
}

BarcodeData UPCANDCGenerator::make() const
{
    std::string digits = formattedMainText(false);
    digits.pop_back();  // libzint adds the check digit itself
    return encodePlainSymbol(BARCODE_UPCA, DATA_MODE, digits);
}

FontProperties UPCANDCGenerator::markFont(const ITextMeasurement* measurement, const FontProperties& digits) const
{
    const std::string family = humanReadableTextFontFamily();
    const std::string style = humanReadableTextFontStyle();
    // The width of a "3" at the digits' own size is the target, so the "N" shrinks and grows with
    // the digits, even while these are hidden.
    const FontProperties three = measurement->measureText("3", family, style, 0, digits.fontSize);
    return measurement->fitText("N", family, style, 0, three.width);
}

Size UPCANDCGenerator::size(const ITextMeasurement* measurement) const
{
    const double w = lineWidth();
    double height = borderLineHeight();
    const FontProperties digits = fontProperties(measurement);
    if (showHumanReadableText()) {
        const double t = digits.height + sdDefTextDelta;
        // A dashed line lies wholly below the long bars; the plain digits tuck in beside them.
        height += m_format == 0 ? std::max(0.0, t - sdDefBorderLineHeightDelta) : t;
    } else {
        height = std::max(height, markFont(measurement, digits).height);  // an "N" taller than the bars
    }
    // 95 + 2 * 9 = 113 modules, or 37.29 mm at the default line width.
    return {(kMainModules + 2 * kSideModules) * w, height};
}

void UPCANDCGenerator::draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const
{
    const BarcodeData data = make();
    if (data.lines.empty())
        return;
    const double w = lineWidth();
    const double h = lineHeight();
    const double longHeight = borderLineHeight();
    const bool shown = showHumanReadableText();
    const double xb = position.x + kSideModules * w;
    drawBarRanges(Drawer(canvas, w), data.lines.front(), kRanges, xb, w, position.y, longHeight,
                  shown ? h : longHeight, widthAdjustment());

    const FontProperties digits = fontProperties(measurement);
    const std::string family = humanReadableTextFontFamily();
    const std::string style = humanReadableTextFontStyle();
    double rowTop = position.y + h + sdDefTextDelta;
    if (shown) {
        const CanvasFont font = measuredFont(family, style, digits);
        const std::string text = formattedMainText(true);
        const std::string first = textPart(text, 0, 1);
        const std::string last = text.substr(text.size() - 1);
        if (m_format == 0) {
            canvas->drawText(textPart(text, 1, 5), {xb + 10 * w, rowTop}, font, 1, 1, 35 * w);
            canvas->drawText(textPart(text, 6, 5), {xb + 50 * w, rowTop}, font, 1, 1, 35 * w);
        } else {
            // Dashed text runs across the centre guard, so the row moves down by the long bars'
            // extra 1.65 mm to clear them. The first and last digits use the same rowTop and
            // follow it.
            rowTop += sdDefBorderLineHeightDelta;
            // The first and last characters go in the side boxes, so they are cut off here. The 85
            // modules from 5 to 90 are centred on the 95-module symbol.
            canvas->drawText(text.substr(1, text.size() - 2), {xb + 5 * w, rowTop}, font, 1, 1, 85 * w);
        }
        canvas->drawText(first, {position.x, rowTop}, font, 1, 0, kSideModules * w);
        canvas->drawText(last, {xb + kMainModules * w, rowTop}, font, 1, 2, kSideModules * w);
    }

    const FontProperties n = markFont(measurement, digits);
    // With text the "N" sits 0.33 mm above the number-system digit in the same box; without text
    // it ends level with the long bars.
    const double nTop = shown ? rowTop - (n.height + sdDefTextDelta) : position.y + longHeight - n.height;
    // An "N" taller than the bars starts at the symbol's top.
    canvas->drawText("N", {position.x, std::max(position.y, nTop)}, measuredFont(family, style, n), 1, 0,
                     kSideModules * w);
}

} // namespace BarcodesLib
