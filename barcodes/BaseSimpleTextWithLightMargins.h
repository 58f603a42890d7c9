#pragma once

#include "barcodes/BaseSimpleText.h"

namespace BarcodesLib {

// The text line of BaseSimpleText plus "<" and ">" light-margin marks beside the symbol, each
// in a box twice as wide as "<", standing on the bottom of the text line (or of the bars when no
// line is shown); a mark taller than that starts at the symbol's top, and the size grows to hold
// it. The generator passes its lightMarginIndicator() as `lightMargins`.
class BaseSimpleTextWithLightMargins : public BaseSimpleText
{
public:
    Size simpleTextExpandSize(const Size& bars, const ITextMeasurement* measurement, bool lightMargins) const;
    Point simpleTextDraw(ICanvas* canvas, const Size& bars, const ITextMeasurement* measurement,
                         const Point& position, bool lightMargins) const;

protected:
    ~BaseSimpleTextWithLightMargins() = default;
};

} // namespace BarcodesLib
