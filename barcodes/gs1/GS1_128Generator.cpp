/*
 * Encodes a GS1 element list as a GS1-128 symbol and lays out its bars together with the text
 * line. Nothing is cached: size(), draw() and makeError() each encode the current data again
 * through make(). The bar area is computed in one place, so measuring and drawing agree.
 */
#include "barcodes/gs1/GS1_128Generator.h"

#include "barcodes/Drawer.h"
#include "barcodes/PlainSymbol.h"

#include <zint.h>

namespace BarcodesLib {

GS1_128Generator::GS1_128Generator()
    : BarHeight(sdDefLineWidth, sdDefLineHeight)
{
    setDefHumanReadableTextSize(7);
    setGS1Items({{0, "01", "98898765432106"}});
}

GS1_128Generator::~GS1_128Generator() = default;

const char* GS1_128Generator::uniqueId()
{
    return "gs1-128";
}

const char* GS1_128Generator::uniqueName()
{
    return "GS1-128";
}

std::string GS1_128Generator::simpleText() const
{
    // The base must be named, since an unqualified call would run this override again without end.
    return BaseGS1Data::simpleText();
}

BarcodeData GS1_128Generator::make() const
{
    return encodePlainSymbol(BARCODE_GS1_128, UNICODE_MODE, encoderText());
}

int GS1_128Generator::makeError() const
{
    return make().error;
}

Size GS1_128Generator::barsSize(const BarcodeData& data) const
{
    return {lineWidth() * data.width, lineHeight()};
}

Size GS1_128Generator::size(const ITextMeasurement* measurement) const
{
    return simpleTextExpandSize(barsSize(make()), measurement, lightMarginIndicator());
}

void GS1_128Generator::draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const
{
    // One encoding serves both the layout and the bars.
    const BarcodeData data = make();
    const Point corner = simpleTextDraw(canvas, barsSize(data), measurement, position, lightMarginIndicator());
    Drawer(canvas, sdDefLineWidth).drawBarcodeData(data.lines, corner.x, corner.y, {lineHeight()}, widthAdjustment());
}

} // namespace BarcodesLib
