/*
 * Repairs the stored main text, has libzint encode it, and lays out bars, digits, add-on and mark
 * on one module grid. Both size and draw work from the repaired texts, so invalid input still gets
 * a layout, while Validate judges the main text exactly as stored. Nothing is cached: each call
 * encodes and measures again from the current settings. The box arithmetic in size and the x
 * offsets in draw describe the same layout and have to change together.
 */
#include "barcodes/generators/UPCAGenerator.h"

#include "barcodes/CheckDigits.h"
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

constexpr int kMainModules = 95;
constexpr int kSideModules = 9;    // the boxes of digit 1 and digit 12, the gap to the add-on, the mark
// Equals kMainModules + kSideModules, 95 + 9, which is the space size reserves ahead of the
// add-on.
constexpr int kAddonModules = 104; // the add-on's left edge, from the bars' left edge

// The guards and the bars of the first and last digit are long.
const std::vector<BarRange> kRanges = {{0, 10, true}, {10, 45, false}, {45, 50, true}, {50, 85, false}, {85, 95, true}};

} // namespace

UPCAGenerator::UPCAGenerator()
    : BarHeight(sdDefLineWidth, sdDefLineHeight)
{
    setDefHumanReadableTextSize(8);
    setMainText("123456789012");
    setAddonText("12345");
}

UPCAGenerator::~UPCAGenerator() = default;

const char* UPCAGenerator::uniqueId()
{
    return "upc-a";
}

const char* UPCAGenerator::uniqueName()
{
    return "UPC-A";
}

std::string UPCAGenerator::fixedMain(std::string text, bool addCheckDigit) const
{
    // With eleven data digits required, "12345678901" becomes "123456789012" when the flag is set
    // and stays as it is otherwise. A stored "123456789015" ends in 2 either way, because a
    // twelfth digit is recalculated.
    return repairWithCheckDigit(text, 11, addCheckDigit, computeCrcUPCA);
}

std::string UPCAGenerator::fixedMainText() const
{
    return fixedMain(mainText(), true);
}

void UPCAGenerator::Fix()
{
    setMainText(fixedMain(mainText(), false));
    setAddonText(fixedAddonText());
}

int UPCAGenerator::Validate() const
{
    const std::string text = mainText();
    if (!allAsciiDigits(text))
        return ValidationResult::IncorrectSymbols;
    if (text.size() < 11)
        return ValidationResult::NotEnoughData;
    if (text.size() > 12)
        return ValidationResult::TooMuchData;
    // The length tests come first so that the first eleven characters are known to be data. For
    // "123456789012" the weighted sum is 3 * 26 + 20 = 98, which gives check digit 2.
    if (text.size() == 12 && text.back() != computeCrcUPCA(text.substr(0, 11)))
        return ValidationResult::InvalidCheckDigit;
    return EanAddonText::validate();
}

double UPCAGenerator::borderLineHeight() const
{
    return lineHeight() + sdDefBorderLineHeightDelta;
}

FontProperties UPCAGenerator::mainFontProperties(const ITextMeasurement* measurement) const
{
    // Five digits are drawn in a 35-module half, so fitting them to 33 leaves two modules of
    // clearance between the long bars.
    return digitLineFont(*this, measurement, "56789", 33 * lineWidth());
}

FontProperties UPCAGenerator::addonFontProperties(const ITextMeasurement* measurement) const
{
    return addonDigitsFont(*this, measurement, mainFontProperties(measurement));
}

BarcodeData UPCAGenerator::makeMain() const
{
    std::string digits = fixedMain(mainText(), false);
    if (digits.size() == 12)
        digits.pop_back();  // libzint adds the check digit itself
    return encodePlainSymbol(BARCODE_UPCA, DATA_MODE, digits);
}

Size UPCAGenerator::size(const ITextMeasurement* measurement) const
{
    const double w = lineWidth();
    const bool shown = showHumanReadableText();
    const BarcodeData addon = encodeEanAddon(fixedAddonText());
    const bool withAddon = hasAddon(addon);
    int modules = kMainModules;
    if (shown)
        modules += kSideModules;
    // Digit 12, the gap before the add-on and a mark without add-on share this one box, so it is
    // counted once. A mark behind an add-on needs a box of its own. With text, mark and an add-on
    // of 47 modules the total is 95 + 9 + 9 + 47 + 9 = 169.
    if (shown || withAddon || lightMarginIndicator())
        modules += kSideModules;
    if (withAddon)
        modules += addon.width;
    if (withAddon && lightMarginIndicator())
        modules += kSideModules;
    double height = borderLineHeight();
    // The digits start 0.33 mm below the short bars, beside long bars that reach 1.65 mm below
    // them, so only the excess adds height. Digits 3 mm high add 3 + 0.33 - 1.65 = 1.68 mm; digits
    // up to 1.32 mm high add none.
    if (shown)
        height += std::max(0.0, mainFontProperties(measurement).height + sdDefTextDelta - sdDefBorderLineHeightDelta);
    return {modules * w, height};
}

void UPCAGenerator::draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const
{
    const BarcodeData main = makeMain();
    if (main.lines.empty())
        return;
    const double w = lineWidth();
    const double h = lineHeight();
    const double longHeight = borderLineHeight();
    const bool shown = showHumanReadableText();
    // Later x offsets count from the bars' left edge, which moves right by the box of digit 1 only
    // when the text is shown. With the text hidden, the short bars also get the long height, so
    // the symbol ends in one straight edge.
    const double xb = position.x + (shown ? kSideModules * w : 0);
    drawBarRanges(Drawer(canvas, w), main.lines.front(), kRanges, xb, w, position.y, longHeight,
                  shown ? h : longHeight, widthAdjustment());

    const BarcodeData addon = encodeEanAddon(fixedAddonText());
    const bool withAddon = hasAddon(addon);
    if (shown) {
        const CanvasFont font = measuredFont(humanReadableTextFontFamily(), humanReadableTextFontStyle(),
                                             mainFontProperties(measurement));
        const std::string text = fixedMainText();
        const double y = position.y + h + sdDefTextDelta;
        // The halves start at modules 10 and 50 and are 35 wide, matching the short ranges in
        // kRanges, so these digits stay clear of the long bars.
        canvas->drawText(textPart(text, 1, 5), {xb + 10 * w, y}, font, 1, 1, 35 * w);
        canvas->drawText(textPart(text, 6, 5), {xb + 50 * w, y}, font, 1, 1, 35 * w);
        canvas->drawText(textPart(text, 11, 1), {xb + kMainModules * w, y}, font, 1, withAddon ? 1 : 2,
                         kSideModules * w);
        canvas->drawText(textPart(text, 0, 1), {position.x, y}, font, 1, 0, kSideModules * w);
    }

    FontProperties addonFont;
    if (withAddon) {
        if (shown)
            addonFont = addonFontProperties(measurement);
        drawEanAddon(canvas, *this, addon, fixedAddonText(), shown ? &addonFont : nullptr, xb + kAddonModules * w,
                     position.y, w, longHeight, widthAdjustment());
    }

    if (lightMarginIndicator()) {
        const FontProperties mark = measurement->measureText(">", humanReadableTextFontFamily(),
                                                             humanReadableTextFontStyle(), 0, humanReadableTextSize());
        const double x = xb + (withAddon ? kAddonModules + addon.width : kMainModules) * w;
        // By default the mark ends level with the long bars. With text and an add-on it ends level
        // with the bottom of the add-on's digits. With text alone it moves up by one more mark
        // height, because digit 12 occupies the lower part of the same box. The clamp at drawing
        // time keeps a tall mark from rising above the symbol.
        double y = position.y + longHeight - mark.height;
        if (shown && withAddon)
            y = position.y + std::max(addonFont.height - mark.height, 0.0);
        else if (shown)
            y = position.y + longHeight - 2 * mark.height;
        canvas->drawText(">", {x, std::max(position.y, y)},
                         measuredFont(humanReadableTextFontFamily(), humanReadableTextFontStyle(), mark), 1, 2,
                         kSideModules * w);
    }
}

} // namespace BarcodesLib
