/*
 * Measures and draws the symbol from the digits a subclass supplies. Horizontal positions are
 * counted in modules from x0, the left edge of the start guard, which the lead digit's margin
 * pushes to the right. size() and draw() add up margin, bars, gap, add-on and mark separately, so
 * a change to the spacing has to be made in both.
 */
#include "barcodes/generators/EAN13Impl.h"

#include "barcodes/CanvasFont.h"
#include "barcodes/Drawer.h"
#include "barcodes/ICanvas.h"
#include "barcodes/ITextMeasurement.h"
#include "barcodes/PlainSymbol.h"
#include "barcodes/generators/EanUpcLayout.h"

#include <zint.h>

#include <algorithm>
#include <vector>

namespace BarcodesLib {

namespace {

// The sum of the ranges below: 3 + 42 + 5 + 42 + 3.
constexpr int kMainModules = 95;
constexpr int kLeadModules = 9;    // the lead digit's margin, and the light-margin mark's box
constexpr int kHalfModules = 42;   // six digits of seven modules
constexpr int kSampleModules = 32; // the width the sample digits are fitted into

// The guard bars of ISO/IEC 15420: start, centre and end, between the two halves of six digits.
const std::vector<BarRange> kRanges = {{0, 3, true}, {3, 45, false}, {45, 50, true}, {50, 92, false}, {92, 95, true}};

} // namespace

EAN13Impl::EAN13Impl()
    : BarHeight(sdDefLineWidth, sdDefLineHeight)
{
    setDefHumanReadableTextSize(8);
}

EAN13Impl::~EAN13Impl() = default;

int EAN13Impl::distanceToAddon() const
{
    return m_distanceToAddon;
}

void EAN13Impl::setDistanceToAddon(int modules)
{
    m_distanceToAddon = modules;
}

double EAN13Impl::borderLineHeight() const
{
    return lineHeight() + sdDefBorderLineHeightDelta;
}

// Zero without text, because the lead digit has no bars of its own and needs room only when
// printed. At the default line width the margin is 9 * 0.33 = 2.97 mm.
double EAN13Impl::leadMargin() const
{
    return showHumanReadableText() ? kLeadModules * lineWidth() : 0;
}

BarcodeData EAN13Impl::makeMain() const
{
    std::string digits = eanMainText();
    // Only a 13-digit text loses its last digit; any other length reaches the encoder unchanged.
    if (digits.size() == 13)
        digits.pop_back();  // libzint adds the check digit itself
    return encodePlainSymbol(BARCODE_EANX, DATA_MODE, digits);
}

FontProperties EAN13Impl::mainFontProperties(const ITextMeasurement* measurement) const
{
    return digitLineFont(*this, measurement, "56789", kSampleModules * lineWidth());
}

FontProperties EAN13Impl::addonFontProperties(const ITextMeasurement* measurement) const
{
    return addonDigitsFont(*this, measurement, mainFontProperties(measurement));
}

Size EAN13Impl::size(const ITextMeasurement* measurement) const
{
    const double w = lineWidth();
    const BarcodeData addon = encodeEanAddon(eanAddonText());
    double width = kMainModules * w;
    // The gap counts only together with an add-on. With the default gap, an add-on 20 modules wide
    // adds 7 + 20 = 27 modules.
    if (hasAddon(addon))
        width += (distanceToAddon() + addon.width) * w;
    double height = borderLineHeight();
    if (showHumanReadableText()) {
        width += leadMargin();
        const FontProperties digits = mainFontProperties(measurement);
        // The text starts 0.33 mm below the data bars while the guards reach 1.65 mm below them,
        // so only what sticks out under the guards adds height: digits 3 mm high add 3 + 0.33 -
        // 1.65 = 1.68 mm.
        height += std::max(0.0, digits.height + sdDefTextDelta - sdDefBorderLineHeightDelta);
    }
    if (lightMarginIndicator())
        width += kLeadModules * w;
    return {width, height};
}

void EAN13Impl::draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const
{
    const double w = lineWidth();
    const double h = lineHeight();
    const double g = borderLineHeight();
    const double adjustment = widthAdjustment();
    const bool shown = showHumanReadableText();
    const double x0 = position.x + leadMargin();
    const Drawer drawer(canvas, w);

    const BarcodeData main = makeMain();
    static const std::vector<bool> noModules;
    // Calling front() on an empty vector is undefined, so a symbol without rows is replaced by an
    // empty row. The digits and the add-on are still drawn then.
    const std::vector<bool>& row = main.lines.empty() ? noModules : main.lines.front();
    // With the digits hidden the data bars become as long as the guards, since no text needs the
    // space under them.
    drawBarRanges(drawer, row, kRanges, x0, w, position.y, g, shown ? h : g, adjustment);

    if (shown) {
        const FontProperties digits = mainFontProperties(measurement);
        const CanvasFont font = measuredFont(humanReadableTextFontFamily(), humanReadableTextFontStyle(), digits);
        const std::string text = eanMainText();
        const double y = position.y + h + sdDefTextDelta;
        canvas->drawText(textPart(text, 0, 1), {position.x, y}, font, 1, 0, kLeadModules * w);
        // The halves start after the start guard, at module 3, and after the centre guard, at 3 +
        // 42 + 5 = 50.
        canvas->drawText(textPart(text, 1, 6), {x0 + 3 * w, y}, font, 1, 1, kHalfModules * w);
        canvas->drawText(textPart(text, 7, 6), {x0 + 50 * w, y}, font, 1, 1, kHalfModules * w);
    }

    const BarcodeData addon = encodeEanAddon(eanAddonText());
    const bool withAddon = hasAddon(addon);
    // Filled only when both the add-on and the text are shown; the mark's placement below reads it
    // under the same condition.
    FontProperties addonFont;
    if (withAddon) {
        if (shown)
            addonFont = addonFontProperties(measurement);
        drawEanAddon(canvas, *this, addon, eanAddonText(), shown ? &addonFont : nullptr,
                     x0 + (kMainModules + distanceToAddon()) * w, position.y, w, g, adjustment);
    }

    if (lightMarginIndicator()) {
        // Measured at the set text size even while the automatic size is on, so the mark can
        // differ in size from the digits.
        const FontProperties mark = measurement->measureText(">", humanReadableTextFontFamily(),
                                                             humanReadableTextFontStyle(), 0, humanReadableTextSize());
        double x = x0 + kMainModules * w;
        if (withAddon)
            x += (addon.width + distanceToAddon()) * w;
        // Without digits the mark ends level with the guards. With digits and an add-on it ends
        // level with the bottom of the add-on digits, or starts at the top if it is taller than
        // they are. With digits alone it shares their line.
        double y = position.y + g - mark.height;
        if (shown && withAddon)
            y = position.y + std::max(0.0, addonFont.height - mark.height);
        else if (shown)
            y = position.y + h + sdDefTextDelta;
        canvas->drawText(">", {x, y}, measuredFont(humanReadableTextFontFamily(), humanReadableTextFontStyle(), mark), 1,
                         2, kLeadModules * w);
    }
}

} // namespace BarcodesLib
