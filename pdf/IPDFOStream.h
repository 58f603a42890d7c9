#pragma once

#include "pdf/OStreamParams.h"
#include "pdf/PageBoxType.h"
#include "pdf/RectTemplate.h"
#include "pdf/Rotation.h"

#include <memory>

namespace pdf {

class IPDFDocument;

// The writer of an output PDF (held by std::shared_ptr; one thread at a time). Calling order:
// (beginPage, any setPageBox and add operations, endPage) repeated, then
// finalizeAndReturnDocument or finalize once. Out-of-order calls throw toolbox::error::exception.
class IPDFOStream
{
public:
    virtual ~IPDFOStream() = default;

    virtual void beginPage(const RectTemplate<double>& mediaBox, eRotation rotation) = 0;
    virtual void setPageBox(ePageBoxType type, const RectTemplate<double>& box) = 0;
    virtual void addPage(const OStreamPageParams& params) = 0;
    virtual void addPageFreeform(const OStreamPageParamsEx& params) = 0;
    virtual void addLine(const OStreamLineParams& params) = 0;
    virtual void addRect(const OStreamRectParams& params) = 0;
    virtual void addBitmap(const OStreamBitmapParams& params) = 0;
    virtual void addImage(const OStreamImageParams& params) = 0;
    virtual void addPath(const OStreamPathParams& params) = 0;
    virtual void addRects(const OStreamRectsParams& params) = 0;
    virtual void endPage() = 0;
    // The shapes, each placed by its translation; by default drawn as one outline with addPath.
    virtual void addShapes(const OStreamShapesParams& params);

    // Pages built on other threads. A recorder takes beginPage, setPageBox, the add operations
    // and endPage like its writer, used by one thread at a time, and makes the page's content on
    // that thread; appendRecordedPage then adds the page it finished last to this output, called
    // on the writer's thread, pages in the order of the calls. A beginPage drops a finished page
    // that was not appended. Null when the writer builds its pages only itself. A recorder must
    // not outlive its writer nor be used after finalizeAndReturnDocument.
    virtual std::shared_ptr<IPDFOStream> createPageRecorder();
    // Throws toolbox::error::exception when `recorder` is not one of this writer's or holds no
    // finished page.
    virtual void appendRecordedPage(IPDFOStream& recorder);

    // From now on until endFormPages, pages that end (endPage, appendRecordedPage) become forms
    // of this output instead of pages: written at once, in no page tree, and placed by later
    // pages of this writer through the returned document, whose page i is the i-th such form
    // (its boxes all the media box, rotation 0). The document grows as pages end; it is read on
    // the writer's thread or under its mutex. Null when the writer cannot do that.
    virtual std::shared_ptr<IPDFDocument> beginFormPages();
    // Pages that end are pages again; the forms stay placeable.
    virtual void endFormPages();
    // Saves to the target file unless the target is "MEMORY"; returns the written document.
    virtual std::shared_ptr<IPDFDocument> finalizeAndReturnDocument() = 0;
    // Saves like finalizeAndReturnDocument for a caller that has no use for the document, which
    // a writer may then spare itself reading back.
    virtual void finalize();
};

} // namespace pdf
