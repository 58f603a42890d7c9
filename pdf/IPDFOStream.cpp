/*
 * Supplies the defaults for writers without the optional operations: shapes are flattened into one
 * addPath call, recorders and form pages are declined with null, and finalize runs
 * finalizeAndReturnDocument and drops the result.
 */
#include "pdf/IPDFOStream.h"

#include "toolbox/error/Error.h"

namespace pdf {

void IPDFOStream::addShapes(const OStreamShapesParams& params)
{
    // One outline of all the shapes, each moved to its place.
    OStreamPathParams path;
    path.fillRule = params.fillRule;
    path.color = params.color;
    path.overprint = params.overprint;
    path.transform = params.transform;
    for (const OStreamShapesParams::Shape& shape : params.shapes) {
        if (!shape.elements)
            continue;
        for (const OStreamPathParams::Element& element : *shape.elements) {
            // The placement is added before shapeTransform maps the point: element (1, 2) of a
            // shape at (10, 0) goes in as (11, 2). params.transform is left for addPath to apply.
            const PointTemplate<double> p = params.shapeTransform.map({element.x + shape.x, element.y + shape.y});
            path.elements.push_back({element.kind, p.x, p.y});
        }
    }
    if (!path.elements.empty())
        addPath(path);
}

std::shared_ptr<IPDFOStream> IPDFOStream::createPageRecorder()
{
    return nullptr;
}

void IPDFOStream::appendRecordedPage(IPDFOStream&)
{
    throw toolbox::error::exception("This writer takes no pages recorded elsewhere.", false);
}

std::shared_ptr<IPDFDocument> IPDFOStream::beginFormPages()
{
    return nullptr;
}

void IPDFOStream::endFormPages()
{
}

void IPDFOStream::finalize()
{
    finalizeAndReturnDocument();
}

} // namespace pdf
