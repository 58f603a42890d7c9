/*
 * Reserves room for a text line with the bars, then draws it there. simpleTextExpandSize() and
 * simpleTextDraw() each fetch and measure the text anew, so both need the same bars, settings and
 * an equivalent measurer, or the drawing leaves the reserved area. When no line is shown, both
 * hand back their input unchanged and never touch the measurer.
 */
#include "barcodes/BaseSimpleText.h"

#include "barcodes/ICanvas.h"
#include "barcodes/ITextMeasurement.h"

#include <algorithm>

namespace BarcodesLib {

bool BaseSimpleText::simpleTextBelow() const
{
    return m_simpleTextBelow;
}

void BaseSimpleText::setSimpleTextBelow(bool below)
{
    m_simpleTextBelow = below;
}

double BaseSimpleText::simpleTextDistance() const
{
    return m_simpleTextDistance;
}

void BaseSimpleText::setSimpleTextDistance(double distance)
{
    m_simpleTextDistance = distance;
}

bool BaseSimpleText::simpleTextShown(std::string* text) const
{
    if (!showHumanReadableText())
        return false;
    *text = simpleText();
    return !text->empty();
}

FontProperties BaseSimpleText::measure(const std::string& text, const ITextMeasurement* measurement) const
{
    return measurement->measureText(text, humanReadableTextFontFamily(), humanReadableTextFontStyle(), 0,
                                    humanReadableTextSize());
}

CanvasFont BaseSimpleText::fontFor(const FontProperties& measured) const
{
    CanvasFont font;
    font.family = humanReadableTextFontFamily();
    font.style = humanReadableTextFontStyle();
    // The size comes from the measurement, not from the setting, so that the drawn text fits the
    // box that was measured.
    font.size = measured.fontSize;
    font.scale = measured.scale;
    font.underline = false;
    return font;
}

Size BaseSimpleText::simpleTextExpandSize(const Size& bars, const ITextMeasurement* measurement) const
{
    std::string text;
    if (!simpleTextShown(&text))
        return bars;
    const FontProperties m = measure(text, measurement);
    // Bars of 20 x 10 with text of 30 x 3 and distance 1 give 30 x 14, whether the text is above
    // or below.
    return {std::max(bars.width, m.width), bars.height + m.height + m_simpleTextDistance};
}

Point BaseSimpleText::simpleTextDraw(ICanvas* canvas, const Size& bars, const ITextMeasurement* measurement,
                                     const Point& position) const
{
    std::string text;
    if (!simpleTextShown(&text))
        return position;
    const double dy = m_simpleTextBelow ? bars.height + m_simpleTextDistance : 0;
    const FontProperties m = measure(text, measurement);
    const double box = std::max(bars.width, m.width);
    canvas->drawText(text, {position.x, position.y + dy}, fontFor(m), 1, 1, box);
    const double e = m_simpleTextBelow ? 0 : m.height + m_simpleTextDistance;
    // Only text wider than the bars moves them: text 30 over bars 20 shifts them by 5. For
    // narrower text the difference is negative and is cut to 0.
    return {position.x + std::max(0.0, (m.width - bars.width) / 2), position.y + e};
}

} // namespace BarcodesLib
