#pragma once

#include <string>

namespace BarcodesLib {

// The font of one ICanvas::drawText call. The library fills `family` and `style` from the
// generator's font settings and copies `size` (points) and `scale` from the FontProperties
// that the caller's measurer returned for the same text; `underline` is always false.
struct CanvasFont
{
    std::string family;
    std::string style;
    double size = 10;
    double scale = 1;
    bool underline = false;
};

} // namespace BarcodesLib
