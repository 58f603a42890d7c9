/*
 * Passes the drawing calls for one page to a PageBuilder, whose open() state decides which of them
 * are allowed. beginPage() comes first, box and drawing calls follow, and endPage() has the
 * builder put its result into content, hasContent and deflater. A call out of this order throws
 * before the builder is changed. Bitmaps are refused in any state, as is a request for a document.
 */
#include "pdf/backend/PageRecorder.h"

#include "toolbox/error/Error.h"

#include <string>

namespace pdf::backend {

void PageRecorder::beginPage(const RectTemplate<double>& mediaBox, eRotation rotation)
{
    if (builder.open())
        throw toolbox::error::exception("Calling OStream::beginPage() without closing previous "
                                        "page with endPage() call.");
    // Cleared before the builder starts, so a recorder begun again does not still show the earlier
    // page as finished.
    finished = false;
    builder.begin(mediaBox, rotation);
}

void PageRecorder::setPageBox(ePageBoxType type, const RectTemplate<double>& box)
{
    require("setPageBox");
    builder.setBox(type, box);
}

void PageRecorder::addPageFreeform(const OStreamPageParamsEx& params)
{
    require("addPageFreeform");
    builder.addPageFreeform(params);
}

void PageRecorder::addLine(const OStreamLineParams& params)
{
    require("addLine");
    builder.addLine(params);
}

void PageRecorder::addRect(const OStreamRectParams& params)
{
    require("addRect");
    builder.addRect(params);
}

void PageRecorder::addBitmap(const OStreamBitmapParams&)
{
    throw toolbox::error::exception("A page recorder takes no bitmaps.");
}

void PageRecorder::addPath(const OStreamPathParams& params)
{
    require("addPath");
    builder.addPath(params);
}

void PageRecorder::addRects(const OStreamRectsParams& params)
{
    require("addRects");
    builder.addRects(params);
}

void PageRecorder::addShapes(const OStreamShapesParams& params)
{
    require("addShapes");
    builder.addShapes(params);
}

void PageRecorder::endPage()
{
    if (!builder.open())
        throw toolbox::error::exception(
            "Calling OStream::endPage() without starting page with beginPage() first.");
    // The flag is set after finish() returns, so an exception from it leaves finished false.
    builder.finish(content, hasContent, deflater);
    finished = true;
}

std::shared_ptr<IPDFDocument> PageRecorder::finalizeAndReturnDocument()
{
    throw toolbox::error::exception("A page recorder has no document of its own.");
}

void PageRecorder::require(const char* operation) const
{
    if (!builder.open())
        throw toolbox::error::exception(std::string("Calling OStream::") + operation +
                                        "() without prior beginPage() call.");
}

} // namespace pdf::backend
