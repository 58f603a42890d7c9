/*
 * Declares helpers for tests that watch PDF generation from outside. Entry and entries() turn a
 * problem list into plain values that can be sorted and compared, while ForwardingWriter and
 * HookedWriters let a test observe or interrupt the calls made to a writer.
 */
#pragma once

#include "EvaluationTestSupport.h"
#include "pdf/IPDFOStream.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace app::editor {
class ProblemList;
}

namespace pipelinetest {

// One problem list entry without its column.
struct Entry
{
    int row;
    int page;
    int element;
    QString problem;
    // Fields count in the order row, page, element, problem: {1, 0, 2, "b"} comes before {1, 0, 3,
    // "a"}, because the element decides before the text is looked at.
    bool operator<(const Entry& o) const
    {
        return std::tie(row, page, element, problem) < std::tie(o.row, o.page, o.element, o.problem);
    }
    // Equality follows from the ordering, so a field added to operator< counts here too.
    bool operator==(const Entry& o) const { return !(*this < o) && !(o < *this); }
};

std::vector<Entry> entries(const app::editor::ProblemList& list);

// A writer that hands every call to `inner` after telling `before` its name.
class ForwardingWriter : public pdf::IPDFOStream
{
public:
    using Hook = std::function<void(const std::string& call)>;

    ForwardingWriter(std::shared_ptr<pdf::IPDFOStream> inner, Hook before);

    void beginPage(const pdf::RectTemplate<double>& mediaBox, pdf::eRotation rotation) override;
    void setPageBox(pdf::ePageBoxType type, const pdf::RectTemplate<double>& box) override;
    void addPage(const pdf::OStreamPageParams& params) override;
    void addPageFreeform(const pdf::OStreamPageParamsEx& params) override;
    void addLine(const pdf::OStreamLineParams& params) override;
    void addRect(const pdf::OStreamRectParams& params) override;
    void addBitmap(const pdf::OStreamBitmapParams& params) override;
    void addImage(const pdf::OStreamImageParams& params) override;
    void addPath(const pdf::OStreamPathParams& params) override;
    void addRects(const pdf::OStreamRectsParams& params) override;
    void endPage() override;
    std::shared_ptr<pdf::IPDFDocument> finalizeAndReturnDocument() override;
    void finalize() override;

private:
    std::shared_ptr<pdf::IPDFOStream> m_inner;
    // Called without a check, so it must hold a callable; a test with nothing to observe passes an
    // empty lambda.
    Hook m_before;
};

// Makes the PDF services' streamer open ForwardingWriters over the library's writers while it
// lives.
struct HookedWriters
{
    explicit HookedWriters(ForwardingWriter::Hook before);
    ~HookedWriters();
};

} // namespace pipelinetest
