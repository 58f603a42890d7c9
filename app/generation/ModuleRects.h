#pragma once

#include "pdf/OStreamParams.h"

#include <QPainterPath>
#include <QRectF>

#include <vector>

namespace app::editor {

// The bars and modules of a barcode as drawn for one row: rectangles in module units and the one
// scale that turns a module unit into points. In content coordinates a rectangle is its module
// rectangle times `pointsPerModule`, no shift or turn. Rectangles do not overlap.
struct ModuleRects
{
    // The writer's own rectangle, so a record goes to the page without a conversion.
    using Rect = pdf::OStreamRectsParams::Rect;

    std::vector<Rect> rects;
    double pointsPerModule = 0;

    bool isEmpty() const { return rects.empty(); }
    // Keeps the capacity, for records that are refilled row after row.
    void clear();
    // The rectangles' bounds in content coordinates; a null rectangle when there are none.
    QRectF bounds() const;
    // Adds every rectangle, in content coordinates, to `path`.
    void addTo(QPainterPath& path) const;

    // Takes rectangles drawn in millimetres: the module unit is the narrowest rectangle's width
    // (one module in every symbology, whose narrowest bar is one module), values within 1e-9 of
    // a whole number of modules become that number. Rectangles without a positive finite width
    // and height are dropped.
    void setFromMillimetres(const std::vector<Rect>& millimetres);
};

} // namespace app::editor
