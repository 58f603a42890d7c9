/*
 * Holds the steps shared by the EAN and UPC generators, as free functions that keep no state. Text
 * passes through the repair functions before it is encoded, the resulting row is drawn range by
 * range, and fonts are measured first and then turned into canvas fonts by measuredFont(). An
 * add-on goes through encodeEanAddon(), then hasAddon() tells whether there is something to draw,
 * and drawEanAddon() places it.
 */
#include "barcodes/generators/EanUpcLayout.h"

#include "barcodes/Addon.h"
#include "barcodes/BaseHumanReadableText.h"
#include "barcodes/Drawer.h"
#include "barcodes/ICanvas.h"
#include "barcodes/ITextMeasurement.h"
#include "barcodes/ZintBridge.h"

#include <algorithm>

namespace BarcodesLib {

namespace {

constexpr double kTextDelta = 0.33;  // between the add-on digits and the add-on bars, in mm

} // namespace

bool isAsciiDigit(char c)
{
    // A plain comparison is also defined for negative char values, for which std::isdigit is not.
    return c >= '0' && c <= '9';
}

bool allAsciiDigits(const std::string& text)
{
    // True for an empty text, so callers have to check the length themselves.
    return std::all_of(text.begin(), text.end(), isAsciiDigit);
}

std::string digitsOnly(const std::string& text)
{
    std::string digits;
    std::copy_if(text.begin(), text.end(), std::back_inserter(digits), isAsciiDigit);
    return digits;
}

std::string repairDigits(const std::string& text, size_t least, size_t most)
{
    std::string digits = digitsOnly(text);
    // Zeros go on the right, so the given digits keep their places: with limits 7 and 8, "12-34"
    // becomes 1234000 and 123456789 becomes 12345678.
    if (digits.size() < least)
        digits.append(least - digits.size(), '0');
    if (digits.size() > most)
        digits.resize(most);
    return digits;
}

std::string repairWithCheckDigit(const std::string& text, size_t dataDigits, bool addCheckDigit,
                                 const std::function<char(const std::string&)>& crc)
{
    std::string digits = repairDigits(text, dataDigits, dataDigits + 1);
    // The repair leaves either dataDigits digits or one more, so two cases are enough. With 7 data
    // digits, 12345678 has its last digit corrected to give 12345670, while 1234567 stays as it is
    // unless the check digit is asked for.
    if (digits.size() > dataDigits)
        digits.back() = crc(digits.substr(0, dataDigits));
    else if (addCheckDigit)
        digits += crc(digits);
    return digits;
}

std::string textPart(const std::string& text, size_t from, size_t count)
{
    // substr throws when the start lies past the end, so that case is caught first; a count that
    // is too large is simply cut short.
    return from < text.size() ? text.substr(from, count) : std::string();
}

std::string fillDigitPattern(const std::string& pattern, const std::string& digits)
{
    std::string out;
    size_t next = 0;
    for (char c : pattern) {
        // Separators are copied even after the digits have run out: "#-#-#" with "12" gives
        // "1-2-".
        if (c != '#')
            out += c;
        else if (next < digits.size())
            out += digits[next++];
    }
    return out;
}

CanvasFont measuredFont(const std::string& family, const std::string& style, const FontProperties& measured)
{
    CanvasFont font;
    font.family = family;
    font.style = style;
    font.size = measured.fontSize;
    font.scale = measured.scale;
    font.underline = false;
    return font;
}

void drawBarRanges(const Drawer& drawer, const std::vector<bool>& row, const std::vector<BarRange>& ranges,
                   double x0, double moduleWidth, double y, double longHeight, double shortHeight,
                   double widthAdjustment)
{
    // Positions come from the range's own start, not from the end of the range before, so gaps
    // between ranges or a different order do no harm.
    for (const BarRange& range : ranges)
        drawer.drawLines(row, range.from, range.to, x0 + range.from * moduleWidth, y,
                         range.longBars ? longHeight : shortHeight, widthAdjustment);
}

FontProperties digitLineFont(const BaseHumanReadableText& text, const ITextMeasurement* measurement,
                             const std::string& sample, double width)
{
    if (text.autoHumanReadableTextSize())
        return measurement->fitText(sample, text.humanReadableTextFontFamily(), text.humanReadableTextFontStyle(), 0,
                                    width);
    return measurement->measureText(sample, text.humanReadableTextFontFamily(), text.humanReadableTextFontStyle(), 0,
                                    text.humanReadableTextSize());
}

FontProperties addonDigitsFont(const Addon& addon, const ITextMeasurement* measurement, const FontProperties& main)
{
    // Size times scale is the size the main digits really appear at: 10 points at a scale of 0.5
    // count as 5, which makes the add-on digits 4 points.
    const double size = addon.addonAutoTextSize() ? 0.8 * main.fontSize * main.scale : addon.addonTextSize();
    return measurement->measureText("56789", addon.addonFontFamily(), addon.addonFontStyle(), 0, size);
}

BarcodeData encodeEanAddon(const std::string& digits)
{
    // The length is tested along with the characters because an empty text passes the digit test.
    if ((digits.size() != 2 && digits.size() != 5) || !allAsciiDigits(digits))
        return makeAddonBarcodeData(std::string());
    return makeAddonBarcodeData(digits);
}

bool hasAddon(const BarcodeData& addon)
{
    return addon.error == 0 && !addon.lines.empty();
}

void drawEanAddon(ICanvas* canvas, const Addon& options, const BarcodeData& addon, const std::string& text,
                  const FontProperties* font, double xa, double y, double moduleWidth, double longHeight,
                  double widthAdjustment)
{
    // The digits take their space from the top of the bars, so the lower edge stays put: with
    // longHeight 24.5 and digits 3 mm high, the bars start 3.33 mm down and are 21.17 mm long.
    const double offset = font ? font->height + kTextDelta : 0;
    // Add-on digits taller than the long bars leave no room for the add-on's bars.
    if (longHeight - offset > 0)
        Drawer(canvas, moduleWidth).drawBarcodeData(addon.lines, xa, y + offset, {longHeight - offset},
                                                    widthAdjustment);
    // A null font means the digits are hidden; the bars have then been drawn at full height.
    if (!font)
        return;
    const double width = addon.width * moduleWidth;
    const CanvasFont canvasFont = measuredFont(options.addonFontFamily(), options.addonFontStyle(), *font);
    if (!options.addonJustify()) {
        canvas->drawText(text, {xa, y}, canvasFont, 1, 1, width);
    } else if (!text.empty()) {
        // The empty text is excluded above because its length is the divisor. Five digits over 47
        // modules get 9.4 modules each, with each digit's box starting where the one before ends.
        const double share = width / static_cast<double>(text.size());
        for (size_t i = 0; i < text.size(); ++i)
            canvas->drawText(text.substr(i, 1), {xa + static_cast<double>(i) * share, y}, canvasFont, 1, 1, share);
    }
}

} // namespace BarcodesLib
