#pragma once

#include "barcodes/BarcodeData.h"
#include "barcodes/Point.h"

#include <vector>

namespace BarcodesLib {

class ICanvas;

// The layout the postal generators share: libzint gives bars in the even columns and gaps in the
// odd ones, so b bars are 2b - 1 modules wide; each bar is `barWidth` and each gap `gap` mm wide.

// b x barWidth + (b - 1) x gap; 30 bar widths when the encode failed, so an empty symbol still
// has a place on the page.
double postalWidth(const BarcodeData& data, double barWidth, double gap);

// Draws every row from `position`, row i rowHeights[i] high; nothing when the encode failed.
void drawPostalRows(ICanvas* canvas, const BarcodeData& data, double barWidth, double gap, const Point& position,
                    const std::vector<double>& rowHeights, double widthAdjustment);

} // namespace BarcodesLib
