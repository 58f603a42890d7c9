/*
 * Holds what it takes to record a page apart from the writer's own page: a builder that receives
 * the calls, and the members in which endPage() leaves the result. The holder of a recorder reads
 * these members directly, so it has to look at them after endPage() and before the next
 * beginPage().
 */
#pragma once

#include "pdf/PDFOStreamBase.h"
#include "pdf/backend/Deflater.h"
#include "pdf/backend/OStream.h"
#include "pdf/backend/PageBuilder.h"

#include <vector>

namespace pdf::backend {

// A page built on another thread and appended by its writer, which makes it
// (OStream::createPageRecorder). Internal to the writer.
class PageRecorder final : public pdf::PDFOStreamBase
{
public:
    PageRecorder(OStream& writer, OStream::Private& d) : writer(&writer), builder(d) {}

    void beginPage(const RectTemplate<double>& mediaBox, eRotation rotation) override;
    void setPageBox(ePageBoxType type, const RectTemplate<double>& box) override;
    void addPageFreeform(const OStreamPageParamsEx& params) override;
    void addLine(const OStreamLineParams& params) override;
    void addRect(const OStreamRectParams& params) override;
    void addBitmap(const OStreamBitmapParams&) override;
    void addPath(const OStreamPathParams& params) override;
    void addRects(const OStreamRectsParams& params) override;
    void addShapes(const OStreamShapesParams& params) override;
    void endPage() override;
    std::shared_ptr<IPDFDocument> finalizeAndReturnDocument() override;

    void require(const char* operation) const;

    // Not owned, so the writer must outlive any use of this pointer.
    OStream* writer;
    PageBuilder builder;
    Deflater deflater;
    std::vector<unsigned char> content;
    bool hasContent = false;
    // Set by endPage() and cleared by beginPage(), so it is false while a page is open.
    bool finished = false;
};

} // namespace pdf::backend
