#pragma once

#include "barcodes/BaseHumanReadableText.h"
#include "barcodes/CanvasFont.h"
#include "barcodes/FontProperties.h"
#include "barcodes/ISimpleText.h"
#include "barcodes/Point.h"
#include "barcodes/Size.h"

#include <string>

namespace BarcodesLib {

class ICanvas;
class ITextMeasurement;

// One line of human-readable text under (default) or over the bars, 1 mm from them. The
// narrower of text and bars is centred on the wider one. The line is shown when
// showHumanReadableText() is on and simpleText() is not empty. Lengths in mm.
class BaseSimpleText : public BaseHumanReadableText, public ISimpleText
{
public:
    bool simpleTextBelow() const override;
    void setSimpleTextBelow(bool below) override;
    double simpleTextDistance() const override;
    void setSimpleTextDistance(double distance) override;

    // The text of the line.
    virtual std::string simpleText() const = 0;

    // The size of bars plus text line.
    Size simpleTextExpandSize(const Size& bars, const ITextMeasurement* measurement) const;
    // Draws the text line and returns the top-left corner at which the bars go.
    Point simpleTextDraw(ICanvas* canvas, const Size& bars, const ITextMeasurement* measurement,
                         const Point& position) const;

protected:
    ~BaseSimpleText() = default;

    bool simpleTextShown(std::string* text) const;
    FontProperties measure(const std::string& text, const ITextMeasurement* measurement) const;
    CanvasFont fontFor(const FontProperties& measured) const;

private:
    bool m_simpleTextBelow = true;
    double m_simpleTextDistance = 1.0;
};

} // namespace BarcodesLib
