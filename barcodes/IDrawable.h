#pragma once

#include "barcodes/ICanvas.h"
#include "barcodes/ITextMeasurement.h"
#include "barcodes/Size.h"

namespace BarcodesLib {

// Something that paints itself through a caller's canvas, in mm.
class IDrawable
{
public:
    virtual ~IDrawable() = default;

    // The extent that draw() covers with this measurer (bars, text, marks, add-on, bearers).
    virtual Size size(const ITextMeasurement* measurement) const = 0;
    // Paints everything with its top-left corner at `position`. Neither pointer is kept.
    virtual void draw(ICanvas* canvas, const ITextMeasurement* measurement, const Point& position) const = 0;
};

} // namespace BarcodesLib
