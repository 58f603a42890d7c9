/*
 * Flattens a problem list into comparable values and puts a hook in front of the PDF writers that
 * the streamer opens. HookedWriters installs a writer factory, the factory wraps each writer the
 * library creates in a ForwardingWriter, and that one runs the hook before it passes a call on.
 * The factory belongs to the streamer behind PdfServices::instance(), so it is in force for all
 * users of that streamer until HookedWriters is destroyed.
 */
#include "PipelineTestSupport.h"

#include "app/generation/PdfServices.h"
#include "app/generation/ProblemList.h"
#include "app/generation/Streamer.h"
#include "pdf/IPDFLibrary.h"

namespace pipelinetest {

std::vector<Entry> entries(const app::editor::ProblemList& list)
{
    std::vector<Entry> out;
    for (int i = 0; i < list.rowCount(); ++i) {
        const QModelIndex index = list.index(i);
        using Role = app::editor::ProblemList::Role;
        // The values fill Entry by position, so their order must follow its fields. Swapping two
        // of the three numbers would still compile.
        out.push_back({list.data(index, Role::RowRole).toInt(), list.data(index, Role::PageRole).toInt(),
                       list.data(index, Role::ElementIndexRole).toInt(),
                       list.data(index, Role::ProblemRole).toString()});
    }
    return out;
}

ForwardingWriter::ForwardingWriter(std::shared_ptr<pdf::IPDFOStream> inner, Hook before)
    : m_inner(std::move(inner))
    , m_before(std::move(before))
{
}

void ForwardingWriter::beginPage(const pdf::RectTemplate<double>& mediaBox, pdf::eRotation rotation)
{
    // The hook runs before the inner writer is touched, here and in the methods below, so a hook
    // that throws keeps the call from reaching it.
    m_before("beginPage");
    m_inner->beginPage(mediaBox, rotation);
}

void ForwardingWriter::setPageBox(pdf::ePageBoxType type, const pdf::RectTemplate<double>& box)
{
    m_before("setPageBox");
    m_inner->setPageBox(type, box);
}

void ForwardingWriter::addPage(const pdf::OStreamPageParams& params)
{
    m_before("addPage");
    m_inner->addPage(params);
}

void ForwardingWriter::addPageFreeform(const pdf::OStreamPageParamsEx& params)
{
    m_before("addPageFreeform");
    m_inner->addPageFreeform(params);
}

void ForwardingWriter::addLine(const pdf::OStreamLineParams& params)
{
    m_before("addLine");
    m_inner->addLine(params);
}

void ForwardingWriter::addRect(const pdf::OStreamRectParams& params)
{
    m_before("addRect");
    m_inner->addRect(params);
}

void ForwardingWriter::addBitmap(const pdf::OStreamBitmapParams& params)
{
    m_before("addBitmap");
    m_inner->addBitmap(params);
}

void ForwardingWriter::addImage(const pdf::OStreamImageParams& params)
{
    m_before("addImage");
    m_inner->addImage(params);
}

void ForwardingWriter::addRects(const pdf::OStreamRectsParams& params)
{
    m_before("addRects");
    m_inner->addRects(params);
}

void ForwardingWriter::addPath(const pdf::OStreamPathParams& params)
{
    m_before("addPath");
    m_inner->addPath(params);
}

void ForwardingWriter::endPage()
{
    m_before("endPage");
    m_inner->endPage();
}

std::shared_ptr<pdf::IPDFDocument> ForwardingWriter::finalizeAndReturnDocument()
{
    m_before("finalizeAndReturnDocument");
    return m_inner->finalizeAndReturnDocument();
}

void ForwardingWriter::finalize()
{
    m_before("finalize");
    m_inner->finalize();
}

HookedWriters::HookedWriters(ForwardingWriter::Hook before)
{
    // The factory outlives this constructor, so it holds its own copy of the hook, and each writer
    // gets a further copy. State that several writers are to share must therefore be captured by
    // reference or pointer.
    PdfServices::instance().streamer()->setWriterFactory([before](const std::string& target) {
        return std::make_shared<ForwardingWriter>(PdfServices::instance().library()->createOStream(target), before);
    });
}

HookedWriters::~HookedWriters()
{
    // This clears the factory instead of putting back an earlier one, so lifetimes of two
    // instances must not overlap.
    PdfServices::instance().streamer()->setWriterFactory({});
}

} // namespace pipelinetest
