#pragma once

#include <vector>

namespace BarcodesLib {

class ICanvas;

// Turns module rows into filled rectangles on a caller's canvas: each run of adjacent dark
// modules becomes one rectangle. Light modules are never drawn. Lengths in mm. The canvas is not
// owned and must outlive the Drawer; every rectangle is drawn with kind 1 and the caller's width
// adjustment.
class Drawer
{
public:
    // One module width for every module.
    Drawer(ICanvas* canvas, double moduleWidth);
    // Module j of a row is widths[j mod widths.size()] wide (postal codes).
    Drawer(ICanvas* canvas, const std::vector<double>& widths);
    // Two-width symbologies: only drawWideNarrowLines may be used.
    Drawer(ICanvas* canvas, double narrow, double wide);

    // Draws all rows, the first with its top-left corner at (x, y); row i is
    // rowHeights[i mod rowHeights.size()] high, also when it has no modules. Returns the y just
    // below the last row (y when there are no rows). Draws nothing without module widths or
    // row heights.
    double drawBarcodeData(const std::vector<std::vector<bool>>& rows, double x, double y,
                           const std::vector<double>& rowHeights, double widthAdjustment) const;

    // Draws modules from .. to-1 of one row, module `from` at x, all `height` high. Module widths
    // are indexed by the position in the whole row. Returns x plus the widths of those modules;
    // nothing is drawn when to <= from or from < 0. An end past the row stops at the row's end.
    double drawLines(const std::vector<bool>& row, int from, int to, double x, double y, double height,
                     double widthAdjustment) const;

    // Draws the elements of a two-width pattern row[from] .. row[to-1], each `narrow` or `wide`
    // mm wide; a wide element spans wideExtra + 1 modules of the pattern, a narrow one a single
    // module. Draws nothing when to <= from or from < 0; an end past the row stops at its end.
    void drawWideNarrowLines(const std::vector<bool>& row, int from, int to, int wideExtra, double x,
                             double y, double height, double widthAdjustment) const;

private:
    double moduleWidth(int index) const;
    double drawRun(const std::vector<bool>& row, int from, int to, double x, double y, double height,
                   double widthAdjustment) const;

    ICanvas* m_canvas;
    std::vector<double> m_widths;
    double m_narrow;
    double m_wide;
};

} // namespace BarcodesLib
