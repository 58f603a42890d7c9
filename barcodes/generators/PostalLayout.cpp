/*
 * Computes the width of a postal symbol and draws its rows from data that the caller has already
 * encoded, keeping no state of its own.
 */
#include "barcodes/generators/PostalLayout.h"

#include "barcodes/Drawer.h"

namespace BarcodesLib {

namespace {

constexpr int kFailedBars = 30;

} // namespace

double postalWidth(const BarcodeData& data, double barWidth, double gap)
{
    if (data.error != 0 || data.width <= 0)
        return kFailedBars * barWidth;
    // A width of 5 modules is 3 bars and 2 gaps; with bars of 0.5 and gaps of 0.7 that makes 2.9.
    const int bars = (data.width + 1) / 2;
    return bars * barWidth + (bars - 1) * gap;
}

void drawPostalRows(ICanvas* canvas, const BarcodeData& data, double barWidth, double gap, const Point& position,
                    const std::vector<double>& rowHeights, double widthAdjustment)
{
    if (data.lines.empty())
        return;
    Drawer(canvas, std::vector<double>{barWidth, gap})
        .drawBarcodeData(data.lines, position.x, position.y, rowHeights, widthAdjustment);
}

} // namespace BarcodesLib
