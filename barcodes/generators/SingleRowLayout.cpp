/*
 * Turns an encoded row into a size or a drawing by handing the same box of bars to the text helper
 * in both functions. Width comes from the encoded module count, so the two agree when given equal
 * data, module width and height.
 */
#include "barcodes/generators/SingleRowLayout.h"

#include "barcodes/BaseSimpleText.h"
#include "barcodes/Drawer.h"

namespace BarcodesLib {

Size singleRowSize(const BaseSimpleText& text, const BarcodeData& data, double moduleWidth, double height,
                   const ITextMeasurement* measurement)
{
    return text.simpleTextExpandSize({moduleWidth * data.width, height}, measurement);
}

void drawSingleRow(const BaseSimpleText& text, ICanvas* canvas, const BarcodeData& data, double moduleWidth,
                   double height, const ITextMeasurement* measurement, const Point& position, double widthAdjustment)
{
    // The text helper runs first because the bars start at the corner it returns, not at
    // `position`.
    const Point corner = text.simpleTextDraw(canvas, {moduleWidth * data.width, height}, measurement, position);
    Drawer(canvas, moduleWidth).drawBarcodeData(data.lines, corner.x, corner.y, {height}, widthAdjustment);
}

} // namespace BarcodesLib
