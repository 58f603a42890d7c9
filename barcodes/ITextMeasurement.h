#pragma once

#include "barcodes/FontProperties.h"

#include <string>

namespace BarcodesLib {

// Text measuring callbacks implemented by the caller; sizes in mm, font sizes in points.
// The library passes underline 0. An empty text must measure as {0, 0, 0, 1}.
class ITextMeasurement
{
public:
    // The font size at which `text` is `width` mm wide; width/height are its ink box at that size.
    virtual FontProperties fitText(const std::string& text, const std::string& family,
                                   const std::string& style, int underline, double width) const = 0;
    // The ink box of `text` at `size` points; fontSize is the size really used to draw and
    // scale the requested size divided by fontSize.
    virtual FontProperties measureText(const std::string& text, const std::string& family,
                                       const std::string& style, int underline, double size) const = 0;

protected:
    ~ITextMeasurement() = default;
};

} // namespace BarcodesLib
