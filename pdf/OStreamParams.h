#pragma once

#include "pdf/PointTemplate.h"
#include "pdf/RectTemplate.h"
#include "pdf/Transform2D.h"

#include <cstdint>
#include <memory>
#include <vector>

// Parameter records of the writer (IPDFOStream). Geometry in points, y up; the caller owns them.
namespace pdf {

class Color;
class IPDFBitmap;
class IPDFPage;

// addPage: fits `sourceRect` of the page (in its displayed space) into `targetRect`.
struct OStreamPageParams
{
    std::shared_ptr<IPDFPage> page;
    RectTemplate<double> targetRect;
    RectTemplate<double> sourceRect;
    int rotation = 0;  // extra rotation in degrees
    int flipFlags = 0; // bit 0 mirror left to right, bit 1 mirror top to bottom
};

// addPageFreeform: nothing is placed when `page` is null.
struct OStreamPageParamsEx
{
    std::shared_ptr<IPDFPage> page;
    Transform2D transform; // source page user space onto the output page
    std::vector<PointTemplate<double>> clipPolygon;
};

// addImage: the page's trim box into `targetRect`, once or tiled.
struct OStreamImageParams
{
    std::shared_ptr<IPDFPage> page;
    RectTemplate<double> targetRect;
    int rotation = 0;
    int flipFlags = 0;
    bool tile = false;
};

// addLine: a null colour draws nothing; an empty dash array is a solid line.
struct OStreamLineParams
{
    PointTemplate<double> from;
    PointTemplate<double> to;
    std::shared_ptr<Color> color;
    double width = 1;
    std::vector<float> dashArray;
    double dashPhase = 0;
};

// addRect: a null colour means no outline or no fill.
struct OStreamRectParams
{
    RectTemplate<double> rect;
    std::shared_ptr<Color> strokeColor;
    double strokeWidth = 1;
    std::shared_ptr<Color> fillColor;
};

// addPath: a filled outline.
struct OStreamPathParams
{
    struct Element
    {
        // 0 move to, 1 line to, 2 curve to (first control point), 3 curve data (the second
        // control point, then the end point, in the two elements after a kind 2).
        int kind = 0;
        double x = 0;
        double y = 0;
    };

    int fillRule = 0; // 1 non-zero winding, anything else even-odd (Qt::FillRule values)
    std::vector<Element> elements;
    std::shared_ptr<Color> color; // null draws nothing
    Transform2D transform;
    std::uint8_t overprint = 0; // bit 0 stroke, bit 1 fill; 0 leaves the state alone
};

// addRects: filled axis-parallel rectangles in units of their own (the modules of a barcode),
// which `transform` maps onto the page; each is a closed figure turning the same way, filled by
// the non-zero rule, so rectangles that meet or overlap are all painted.
struct OStreamRectsParams
{
    struct Rect
    {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
    };

    std::vector<Rect> rects;
    std::shared_ptr<Color> color; // null draws nothing
    Transform2D transform;
    std::uint8_t overprint = 0; // as in OStreamPathParams
};

// addShapes: outlines that recur across an output (the glyphs of texts), each written once per
// output and placed by reference. Equal keys must name equal outlines (and fill rules) for the
// whole life of the process; `elements` is read only for a key the output has not met yet.
struct OStreamShapesParams
{
    struct Shape
    {
        std::uint64_t key = 0;
        std::shared_ptr<const std::vector<OStreamPathParams::Element>> elements;
        // Where the outline's origin lands in shape space.
        double x = 0;
        double y = 0;
    };

    int fillRule = 1; // as OStreamPathParams::fillRule
    std::vector<Shape> shapes;
    std::shared_ptr<Color> color;  // null draws nothing
    Transform2D shapeTransform;    // shape space onto the run's space
    Transform2D transform;         // the run's space onto the page
    std::uint8_t overprint = 0;
};

// addBitmap: `transform` maps the image's unit square onto the page.
struct OStreamBitmapParams
{
    std::shared_ptr<IPDFBitmap> bitmap;
    Transform2D transform;
};

} // namespace pdf
