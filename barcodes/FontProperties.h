#pragma once

namespace BarcodesLib {

// The answer of a text measurement: the text's tight (ink) box in mm, the font size in points
// that will really be used and the scale to hand back in the CanvasFont.
struct FontProperties
{
    double width = 0;
    double height = 0;
    double fontSize = 0;
    double scale = 1;
};

} // namespace BarcodesLib
