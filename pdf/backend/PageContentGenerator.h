#pragma once

#include "pdf/backend/GraphicsDataEx.h"
#include "pdf/backend/PageObject.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <mutex>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace pdf::backend {

class ContentStreamWriter;
class OutputObjects;
struct PlacedForm;

// Writes the objects of one output page as its one content stream and names what they use in
// the page's resources ("XObject", "ExtGState", "ColorSpace"), with names "FX" + the category's
// first letter + a number ("FXX1", "FXE1", "FXC1"). Colour-space and ExtGState names are reused
// within the page. Used once per page, on the thread that writes the document.
class PageContentGenerator
{
public:
    // `resources` is the page's resources dictionary (held directly in the page dictionary).
    // With `shared`, graphics-state dictionaries are the document's shared ones instead of new
    // objects of this page, and on pages that place shapes XObjects are named in the document's
    // one XObject dictionary.
    // With `sharedLock`, every use of `shared` and of the document holds it, so that pages can
    // be generated on several threads while the document's own thread goes on; the objects
    // written must then carry their handles (PlacedForm::object).
    PageContentGenerator(QPDF& document, QPDFObjectHandle resources,
                         OutputObjects* shared = nullptr, std::recursive_mutex* sharedLock = nullptr);

    // The content stream text: "q\n", each object in order, "Q\n". Throws
    // toolbox::error::exception "Specified color space is not supported." for a colour of a
    // family without an operator (DeviceN, Indexed, Pattern) and the number writer's error for
    // a number that is not finite; resources named before the error stay.
    std::string generate(const std::vector<std::unique_ptr<PageObject>>& objects);

    // One object, written into `out`.
    void writeObject(ContentStreamWriter& out, const PageObject& object);

private:
    void writePath(ContentStreamWriter& out, const PathObject& path);
    void writeImage(ContentStreamWriter& out, const ImageObject& image);
    void writeForm(ContentStreamWriter& out, const PlacedForm& form);
    void writeShapes(ContentStreamWriter& out, const ShapesObject& shapes);
    void writeGraphics(ContentStreamWriter& out, const GraphicsState& state);
    void writeColor(ContentStreamWriter& out, const OutputColor& color, bool stroke);
    std::string colorSpaceName(QPDFObjectHandle colorSpace);
    std::string realizeResource(QPDFObjectHandle object, const std::string& category);
    // An XObject, by its object number, that the document's dictionary holds under `name` already.
    const std::string& realizeNamedXObject(int id, const std::string& name);

    QPDF& m_document;
    QPDFObjectHandle m_resources;
    OutputObjects* m_shared;
    std::recursive_mutex* m_sharedLock;
    bool m_sharedXObjects = false;
    // XObject names met on this page, by object number.
    std::unordered_map<int, std::string> m_xobjectNames;
    std::map<QPDFObjGen, std::string> m_colorSpaceNames;
    std::unordered_map<GraphicsDataEx, std::string, GraphicsDataExHash> m_extGStateNames;
    std::map<std::string, int> m_nextNumber;
};

// Writes the points of an outline: each axis-aligned four-corner figure as "x y w h re" (among
// other figures turning the same way, so that non-zero filling is unchanged), anything else with
// m, l, c and h.
void writePathPoints(ContentStreamWriter& out, const std::vector<PathPoint>& points);

// Writes a rectangle as a closed figure, "x0 y0 m x0 y1 l x1 y1 l x1 y0 l h" (x0 < x1, y0 < y1),
// turning the same way whatever the signs of its sides, so that under non-zero filling
// rectangles that overlap never cancel. Not "re": rasterisers without anti-aliasing (those of
// bilevel printers) widen an "re" to every pixel it touches, so that bars grow and, under
// even-odd filling, the pixel row where two rectangles meet is cleared. A path of rectangles
// alone, filled by the non-zero rule, is written in their own short numbers behind steps of the
// matrix, and in several fills where groups of them meet no other.
void writeClosedRectangle(ContentStreamWriter& out, const PathRect& rect);

} // namespace pdf::backend
