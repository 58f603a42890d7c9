#pragma once

#include "pdf/PDFOStreamBase.h"
#include "pdf/backend/OStreamBitmapStreamParams.h"

#include <memory>
#include <string>

namespace pdf::backend {

class Document;
class DocumentColorManager;

// The PDF writer over qpdf. One output page is open at a time; its objects are kept until
// endPage writes them as the page's one content stream, compressed into an unnamed temporary
// file, so that memory does not grow with the pages. The output is PDF 1.7. For a file target
// each finished page goes to that temporary file whole (StreamedOutput) and
// finalizeAndReturnDocument writes the file through a temporary file in the target's folder (a
// failed save leaves the previous file as it was) and returns it opened, its pages read when
// first asked for. When the target is exactly "MEMORY" the pages stay in the output document
// with their content in the temporary file (PageContentStore), nothing is written, and the
// returned document is the written document itself. Neither result depends on the source
// documents; an abandoned writer removes its temporary files.
//
// Objects that pages share are written once per output and reused for equal values: colour
// spaces (Separation with its tint function, ICC-based with its profile, CIE-based), image
// colour spaces, graphics-state dictionaries, and the resource dictionaries of pages that name
// the same resources.
//
// Errors are toolbox::error::exception (fatal false); the writer's state does not change when
// an operation throws, except that objects created in the output before the error stay there
// unused. A writer is used by one thread at a time and must not be used after
// finalizeAndReturnDocument succeeded; its page recorders build pages on other threads, each
// page's content text made and compressed there, and the writer only appends them.
//
// Shapes (addShapes) are Form XObjects written once per output. Every page names its XObjects
// in one dictionary of the output, so pages placing different forms still share resources.
class OStream : public pdf::PDFOStreamBase
{
public:
    explicit OStream(const std::string& name);
    ~OStream() override;

    void beginPage(const RectTemplate<double>& mediaBox, eRotation rotation) override;
    // Box types above 4 throw "Passed box type is not supported by Library."
    void setPageBox(ePageBoxType type, const RectTemplate<double>& box) override;
    // Places the page's Form XObject (one per source document and page) with the transform,
    // clipped by the even-odd rule to the polygon; a polygon of fewer than three points
    // encloses nothing and places nothing.
    void addPageFreeform(const OStreamPageParamsEx& params) override;
    void addLine(const OStreamLineParams& params) override;
    void addRect(const OStreamRectParams& params) override;
    // The bitmap as a JPEG made by Qt at quality 100, without a profile.
    void addBitmap(const OStreamBitmapParams& params) override;
    // Throws "A curve in an outline lacks its control points." for a curve element not
    // followed by two more elements.
    void addPath(const OStreamPathParams& params) override;
    // One closed figure per rectangle (writeClosedRectangle; a rectangle that continues an
    // earlier one straight downwards is joined to it), filled by the non-zero rule, in
    // the rectangles' own units behind one "cm" whose numbers carry six decimals: a scale from
    // small units drifts less than a point's rounding across a page.
    void addRects(const OStreamRectsParams& params) override;
    // Writes the page's content stream. An unsupported colour space throws and leaves the page
    // open.
    void endPage() override;
    std::shared_ptr<IPDFDocument> finalizeAndReturnDocument() override;
    // For a file target the file is written and not read back.
    void finalize() override;

    // Embeds a JPEG file unchanged. Throws the errors of JpegInfo::read for bytes that cannot
    // be embedded (not a JPEG, 12-bit samples, two components...), naming `params.name`.
    void addJPEG(const OStreamBitmapStreamParams& params);

    // The output document; null after finalizeAndReturnDocument. In a run written to a file
    // it holds the objects pages share but not the pages, which are in the file already.
    std::shared_ptr<Document> outputDocument() const;
    // The output document's colour manager; null after finalizeAndReturnDocument.
    std::shared_ptr<DocumentColorManager> colorManager() const;

    // Also on other threads than the writer's: see IPDFOStream.
    std::shared_ptr<IPDFOStream> createPageRecorder() override;
    void appendRecordedPage(IPDFOStream& recorder) override;
    void addShapes(const OStreamShapesParams& params) override;
    // For a file target only (null for "MEMORY").
    std::shared_ptr<IPDFDocument> beginFormPages() override;
    void endFormPages() override;

    struct Private;

private:
    std::unique_ptr<Private> d;
};

} // namespace pdf::backend
