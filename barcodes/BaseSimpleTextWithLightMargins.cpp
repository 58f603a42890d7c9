/*
 * Adds a mark column on each side of the symbol and leaves the middle to the base class. Sizing
 * widens the base result; drawing places both marks first, then lets the base class draw the text
 * line, shifted right past the left column. Without light margins both methods simply forward to
 * the base class.
 */
#include "barcodes/BaseSimpleTextWithLightMargins.h"

#include "barcodes/ICanvas.h"
#include "barcodes/ITextMeasurement.h"

#include <algorithm>

namespace BarcodesLib {

Size BaseSimpleTextWithLightMargins::simpleTextExpandSize(const Size& bars, const ITextMeasurement* measurement,
                                                          bool lightMargins) const
{
    const Size s = BaseSimpleText::simpleTextExpandSize(bars, measurement);
    if (!lightMargins)
        return s;
    const FontProperties left = measure("<", measurement);
    const FontProperties right = measure(">", measurement);
    // A mark taller than what it stands on starts at the top, so the symbol grows to hold it.
    return {s.width + 2 * (left.width + right.width), std::max(s.height, left.height)};
}

Point BaseSimpleTextWithLightMargins::simpleTextDraw(ICanvas* canvas, const Size& bars,
                                                     const ITextMeasurement* measurement, const Point& position,
                                                     bool lightMargins) const
{
    if (!lightMargins)
        return BaseSimpleText::simpleTextDraw(canvas, bars, measurement, position);

    const FontProperties left = measure("<", measurement);
    const double markBox = 2 * left.width;
    double markY = 0;
    double box = 0;
    std::string text;
    if (simpleTextShown(&text)) {
        const FontProperties m = measure(text, measurement);
        const double dy = simpleTextBelow() ? bars.height + simpleTextDistance() : 0;
        // Aligns the bottoms of mark and text. With bars 20 high, distance 1, text 3 and mark 2,
        // dy is 21 and markY 22, so both end at 24.
        markY = dy + m.height - left.height;
        // The same wider-of-both width that the base class centres in; using the bars alone would
        // let long text run into ">".
        box = std::max(bars.width, m.width);
    } else {
        markY = bars.height - left.height;
        box = bars.width;
    }
    markY = std::max(0.0, markY);
    const CanvasFont font = fontFor(left);
    canvas->drawText("<", {position.x, position.y + markY}, font, 1, 0, markBox);
    canvas->drawText(">", {position.x + markBox + box, position.y + markY}, font, 1, 2, markBox);
    // The returned corner already includes the left column, plus the base class's own shift for
    // wide text.
    return BaseSimpleText::simpleTextDraw(canvas, bars, measurement, {position.x + markBox, position.y});
}

} // namespace BarcodesLib
