#pragma once

#include "barcodes/BarcodeData.h"
#include "barcodes/Point.h"
#include "barcodes/Size.h"

namespace BarcodesLib {

class BaseSimpleText;
class ICanvas;
class ITextMeasurement;

// A one-row symbol of equal modules with its text line: the bars are the module count times
// `moduleWidth` wide and `height` high (0 wide when the encode failed, the text line still laid
// out). Lengths in mm.
Size singleRowSize(const BaseSimpleText& text, const BarcodeData& data, double moduleWidth, double height,
                   const ITextMeasurement* measurement);
void drawSingleRow(const BaseSimpleText& text, ICanvas* canvas, const BarcodeData& data, double moduleWidth,
                   double height, const ITextMeasurement* measurement, const Point& position, double widthAdjustment);

} // namespace BarcodesLib
