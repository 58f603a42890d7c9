/*
 * Repairs, validates, measures and draws EAN-8 symbols. The stored text may hold anything: make()
 * and the printed line each derive their digits from it through fixedText(), so bars and text
 * agree without Fix() being called. One font, from fontProperties(), serves both the digits and
 * the light-margin marks, which is why size() needs it even when only the marks are shown.
 */
#include "barcodes/generators/EAN8Generator.h"

#include "barcodes/Drawer.h"
#include "barcodes/ICanvas.h"
#include "barcodes/ITextMeasurement.h"
#include "barcodes/PlainSymbol.h"
#include "barcodes/ValidationResult.h"
#include "barcodes/generators/EanUpcLayout.h"

#include <zint.h>

#include <algorithm>
#include <vector>

namespace BarcodesLib {

namespace {

// The sum of the ranges below: 3 + 28 + 5 + 28 + 3.
constexpr int kModules = 67;
constexpr int kMarkModules = 9;   // each light-margin mark's box
constexpr int kHalfModules = 28;  // four digits of seven modules

const std::vector<BarRange> kRanges = {{0, 3, true}, {3, 31, false}, {31, 36, true}, {36, 64, false}, {64, 67, true}};

} // namespace

EAN8Generator::EAN8Generator()
    : BarHeight(sdDefLineWidth, sdDefLineHeight)
{
    setDefHumanReadableTextSize(8);
    setMainText("12345670");
}

EAN8Generator::~EAN8Generator() = default;

const char* EAN8Generator::uniqueId()
{
    return "ean-8";
}

const char* EAN8Generator::uniqueName()
{
    return "EAN-8";
}

char EAN8Generator::crc(const std::string& digits) const
{
    int sum = 0;
    // Expects digits only, as each character is turned into its value by subtracting "0". For
    // 1234567 the sum is 3 + 2 + 9 + 4 + 15 + 6 + 21 = 60.
    for (size_t i = 0; i < digits.size(); ++i)
        sum += (digits[i] - '0') * (i % 2 == 0 ? 3 : 1);
    // The outer remainder turns 10 into 0: a sum of 60 gives 10 - 0 = 10 and so "0", while a sum
    // of 57 gives "3".
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

std::string EAN8Generator::fixedText(std::string text, bool addCheckDigit) const
{
    return repairWithCheckDigit(text, 7, addCheckDigit, [this](const std::string& digits) { return crc(digits); });
}

std::string EAN8Generator::fixedMainText() const
{
    return fixedText(mainText(), true);
}

void EAN8Generator::Fix()
{
    setMainText(fixedText(mainText(), false));
}

int EAN8Generator::Validate() const
{
    const std::string text = mainText();
    if (!allAsciiDigits(text))
        return ValidationResult::IncorrectSymbols;
    if (text.size() < 7)
        return ValidationResult::NotEnoughData;
    if (text.size() > 8)
        return ValidationResult::TooMuchData;
    // The length is 7 or 8 here, so substr(0, 7) takes exactly the data digits. The default text
    // 12345670 passes with its final 0.
    if (text.size() == 8 && text.back() != crc(text.substr(0, 7)))
        return ValidationResult::InvalidCheckDigit;
    return ValidationResult::Valid;
}

double EAN8Generator::borderLineHeight() const
{
    return lineHeight() + sdDefBorderLineHeightDelta;
}

BarcodeData EAN8Generator::make() const
{
    std::string digits = fixedText(mainText(), false);
    // The repair leaves 7 or 8 digits, so 7 remain after this step whatever text is stored.
    if (digits.size() == 8)
        digits.pop_back();  // libzint adds the check digit itself
    return encodePlainSymbol(BARCODE_EANX, DATA_MODE, digits);
}

FontProperties EAN8Generator::fontProperties(const ITextMeasurement* measurement) const
{
    // Four sample digits fitted into 26 modules stay narrower than the 28 modules of a half.
    return digitLineFont(*this, measurement, "6789", 26 * lineWidth());
}

Size EAN8Generator::size(const ITextMeasurement* measurement) const
{
    const double w = lineWidth();
    const double g = borderLineHeight();
    double width = kModules * w;
    // Room for both marks, one on each side; draw() moves the bars right by one of the two.
    if (lightMarginIndicator())
        width += 2 * kMarkModules * w;
    double height = g;
    // Only the part of the text line that reaches below the guards adds height; digits 3 mm high
    // add 3 + 0.33 - 1.65 = 1.68 mm.
    if (showHumanReadableText())
        height += std::max(0.0, fontProperties(measurement).height + sdDefTextDelta - sdDefBorderLineHeightDelta);
    else if (lightMarginIndicator())
        height = std::max(g, fontProperties(measurement).height);  // marks taller than the bars start at the top
    return {width, height};
}

void EAN8Generator::draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const
{
    const BarcodeData data = make();
    if (data.lines.empty())
        return;
    const double w = lineWidth();
    const double h = lineHeight();
    const double g = borderLineHeight();
    const bool shown = showHumanReadableText();
    const bool marks = lightMarginIndicator();
    // The left mark's box lies between position.x and x0, so the bars shift by 9 modules only
    // while the marks are on.
    const double x0 = position.x + (marks ? kMarkModules * w : 0);
    drawBarRanges(Drawer(canvas, w), data.lines.front(), kRanges, x0, w, position.y, g, shown ? h : g,
                  widthAdjustment());

    // Leaves before the font is measured, as neither digits nor marks need it.
    if (!shown && !marks)
        return;
    const FontProperties digits = fontProperties(measurement);
    const CanvasFont font = measuredFont(humanReadableTextFontFamily(), humanReadableTextFontStyle(), digits);
    const double textY = position.y + h + sdDefTextDelta;
    if (shown) {
        const std::string text = fixedText(mainText(), true);
        canvas->drawText(textPart(text, 0, 4), {x0 + 3 * w, textY}, font, 1, 1, kHalfModules * w);
        // The second half starts after the start guard, the first half and the centre guard: 3 +
        // 28 + 5 = 36.
        canvas->drawText(textPart(text, 4, 4), {x0 + 36 * w, textY}, font, 1, 1, kHalfModules * w);
    }
    if (marks) {
        // With digits the marks share their line. Without digits they end level with the bars, and
        // the lower limit of 0 keeps marks taller than the bars from rising above the symbol's
        // top.
        const double markY = shown ? textY : position.y + std::max(0.0, g - digits.height);
        canvas->drawText(">", {x0 + kModules * w, markY}, font, 1, 2, kMarkModules * w);
        canvas->drawText("<", {position.x, markY}, font, 1, 0, kMarkModules * w);
    }
}

} // namespace BarcodesLib
