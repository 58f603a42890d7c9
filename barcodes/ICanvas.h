#pragma once

#include "barcodes/CanvasFont.h"
#include "barcodes/Point.h"

#include <string>

namespace BarcodesLib {

// Drawing callbacks implemented by the caller, in mm. The library calls them only on the thread
// that called size()/draw(), only during that call, and never keeps or deletes the canvas.
class ICanvas
{
public:
    // One line of UTF-8 text in a box that starts at position.x and is `width` mm wide;
    // alignment 0 left, 1 centred, 2 right. The top of the text's ink box is at position.y.
    // `kind` is always 1.
    virtual void drawText(const std::string& text, const Point& position, const CanvasFont& font,
                          int kind, int alignment, double width) = 0;
    // Fills the rectangle with top-left corner (x, y). `kind` is always 1. `widthAdjustment` is
    // the generator's width adjustment, passed unchanged; the geometry never includes it.
    virtual void drawRect(int kind, double x, double y, double width, double height,
                          double widthAdjustment) = 0;

protected:
    ~ICanvas() = default;
};

} // namespace BarcodesLib
