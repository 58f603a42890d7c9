#pragma once

#include "pdf/Transform2D.h"
#include "pdf/backend/GraphicsDataEx.h"
#include "pdf/backend/OutputColor.h"

#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <string>
#include <vector>

namespace pdf::backend {

// One point of an outline, in the object's own coordinates.
struct PathPoint
{
    enum class eType { Move, Line, Bezier };

    double x = 0;
    double y = 0;
    eType type = eType::Move;
    bool closeFigure = false; // the figure is closed after this point
};

struct ClipPath
{
    std::vector<PathPoint> points;
    bool evenOdd = true;
};

// The graphics state an object is written with. Null colours write nothing.
struct GraphicsState
{
    OutputColor fill;
    OutputColor stroke;
    double lineWidth = 1;
    int lineCap = 0;  // butt
    int lineJoin = 0; // miter
    std::vector<float> dashArray;
    double dashPhase = 0;
    std::vector<ClipPath> clipPaths;
    GraphicsDataEx general;
};

// An object on an output page, kept until the page's content stream is written.
struct PageObject
{
    enum class eKind { Path, Image, Form, Shapes };

    explicit PageObject(eKind kind) : kind(kind) {}
    virtual ~PageObject() = default;

    eKind kind;
    GraphicsState state;
    // Maps the object's space onto the page (for an image its unit square).
    Transform2D matrix;
};

// A filled rectangle of a path, in the object's own coordinates.
struct PathRect
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

struct PathObject : PageObject
{
    enum class eFill { None, NonZero, EvenOdd };

    PathObject() : PageObject(eKind::Path) {}

    std::vector<PathPoint> points;
    // Written as closed figures of one turning after the points (writeClosedRectangle); with
    // rectangles the matrix is written with six decimals.
    std::vector<PathRect> rects;
    eFill fill = eFill::None;
    bool stroke = false;
};

struct ImageObject : PageObject
{
    ImageObject() : PageObject(eKind::Image) {}

    QPDFObjectHandle stream; // the image XObject, an indirect object of the output
};

// Form XObjects of outlines placed by translation inside one matrix, with one colour.
struct ShapesObject : PageObject
{
    struct Placement
    {
        // An indirect object of the output and its resource name, both owned by the writer: a
        // handle copied per glyph would count references on one shared object from every thread.
        const QPDFObjectHandle* form = nullptr;
        const std::string* name = nullptr;
        int id = 0; // the form's object number
        double x = 0;
        double y = 0;
    };

    ShapesObject() : PageObject(eKind::Shapes) {}

    std::vector<Placement> placements;
};

} // namespace pdf::backend
