#include "barcodes/generators/EAN13Impl.h"

#include "barcodes/CanvasFont.h"
#include "barcodes/Drawer.h"
#include "barcodes/ICanvas.h"
#include "barcodes/ITextMeasurement.h"
#include "barcodes/PlainSymbol.h"
#include "barcodes/ZintBridge.h"

#include <zint.h>

#include <algorithm>
#include <vector>

namespace BarcodesLib {

namespace {

constexpr int kMainModules = 95;
constexpr int kLeadModules = 9;    // the lead digit's margin, and the light-margin mark's box
constexpr int kHalfModules = 42;   // six digits of seven modules
constexpr int kSampleModules = 32; // the width the sample digits are fitted into
const char* const kSample = "56789";

// The guard bars of ISO/IEC 15420: start, centre and end, between the two halves of six digits.
struct Range
{
    int from, to;
    bool guard;
};
constexpr Range kRanges[] = {{0, 3, true}, {3, 45, false}, {45, 50, true}, {50, 92, false}, {92, 95, true}};

CanvasFont canvasFont(const std::string& family, const std::string& style, const FontProperties& measured)
{
    CanvasFont font;
    font.family = family;
    font.style = style;
    font.size = measured.fontSize;
    font.scale = measured.scale;
    font.underline = false;
    return font;
}

std::string part(const std::string& text, size_t from, size_t count)
{
    return from < text.size() ? text.substr(from, count) : std::string();
}

bool addonPresent(const BarcodeData& addon)
{
    return addon.error == 0 && !addon.lines.empty();
}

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

double EAN13Impl::leadMargin() const
{
    return showHumanReadableText() ? kLeadModules * lineWidth() : 0;
}

BarcodeData EAN13Impl::makeMain() const
{
    std::string digits = eanMainText();
    if (digits.size() == 13)
        digits.pop_back();  // libzint adds the check digit itself
    return encodePlainSymbol(BARCODE_EANX, DATA_MODE, digits);
}

FontProperties EAN13Impl::mainFontProperties(const ITextMeasurement* measurement) const
{
    if (autoHumanReadableTextSize())
        return measurement->fitText(kSample, humanReadableTextFontFamily(), humanReadableTextFontStyle(), 0,
                                    kSampleModules * lineWidth());
    return measurement->measureText(kSample, humanReadableTextFontFamily(), humanReadableTextFontStyle(), 0,
                                    humanReadableTextSize());
}

FontProperties EAN13Impl::addonFontProperties(const ITextMeasurement* measurement) const
{
    double size = addonTextSize();
    if (addonAutoTextSize()) {
        const FontProperties main = mainFontProperties(measurement);
        size = 0.8 * main.fontSize * main.scale;
    }
    return measurement->measureText(kSample, addonFontFamily(), addonFontStyle(), 0, size);
}

Size EAN13Impl::size(const ITextMeasurement* measurement) const
{
    const double w = lineWidth();
    const BarcodeData addon = makeAddonBarcodeData(eanAddonText());
    double width = kMainModules * w;
    if (addonPresent(addon))
        width += (distanceToAddon() + addon.width) * w;
    double height = borderLineHeight();
    if (showHumanReadableText()) {
        width += leadMargin();
        const FontProperties digits = mainFontProperties(measurement);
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
    const std::vector<bool>& row = main.lines.empty() ? noModules : main.lines.front();
    for (const Range& range : kRanges) {
        const double height = range.guard || !shown ? g : h;
        drawer.drawLines(row, range.from, range.to, x0 + range.from * w, position.y, height, adjustment);
    }

    if (shown) {
        const FontProperties digits = mainFontProperties(measurement);
        const CanvasFont font = canvasFont(humanReadableTextFontFamily(), humanReadableTextFontStyle(), digits);
        const std::string text = eanMainText();
        const double y = position.y + h + sdDefTextDelta;
        canvas->drawText(part(text, 0, 1), {position.x, y}, font, 1, 0, kLeadModules * w);
        canvas->drawText(part(text, 1, 6), {x0 + 3 * w, y}, font, 1, 1, kHalfModules * w);
        canvas->drawText(part(text, 7, 6), {x0 + 50 * w, y}, font, 1, 1, kHalfModules * w);
    }

    const BarcodeData addon = makeAddonBarcodeData(eanAddonText());
    const bool withAddon = addonPresent(addon);
    FontProperties addonFont;
    if (withAddon) {
        const double addonWidth = addon.width * w;
        const double xa = x0 + (kMainModules + distanceToAddon()) * w;
        if (shown)
            addonFont = addonFontProperties(measurement);
        const double offset = shown ? addonFont.height + sdDefTextDelta : 0;
        // Add-on digits taller than the guard bars leave no room for the add-on's bars.
        if (g - offset > 0)
            drawer.drawBarcodeData(addon.lines, xa, position.y + offset, {g - offset}, adjustment);
        if (shown) {
            const std::string text = eanAddonText();
            const CanvasFont font = canvasFont(addonFontFamily(), addonFontStyle(), addonFont);
            if (!addonJustify()) {
                canvas->drawText(text, {xa, position.y}, font, 1, 1, addonWidth);
            } else if (!text.empty()) {
                const double share = addonWidth / static_cast<double>(text.size());
                for (size_t i = 0; i < text.size(); ++i)
                    canvas->drawText(text.substr(i, 1), {xa + static_cast<double>(i) * share, position.y}, font, 1, 1,
                                     share);
            }
        }
    }

    if (lightMarginIndicator()) {
        const FontProperties mark = measurement->measureText(">", humanReadableTextFontFamily(),
                                                             humanReadableTextFontStyle(), 0, humanReadableTextSize());
        double x = x0 + kMainModules * w;
        if (withAddon)
            x += (addon.width + distanceToAddon()) * w;
        double y = position.y + g - mark.height;
        if (shown && withAddon)
            y = position.y + std::max(0.0, addonFont.height - mark.height);
        else if (shown)
            y = position.y + h + sdDefTextDelta;
        canvas->drawText(">", {x, y}, canvasFont(humanReadableTextFontFamily(), humanReadableTextFontStyle(), mark), 1,
                         2, kLeadModules * w);
    }
}

} // namespace BarcodesLib
