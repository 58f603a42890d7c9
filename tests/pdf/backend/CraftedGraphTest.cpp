// Crafted files whose object graphs are deep enough to overflow a recursive walk: loading,
// placing and importing them on a thread with a small stack gives an error, never a crash.
#include "pdf/IPDFDocument.h"
#include "pdf/IPDFDocumentColorManager.h"
#include "pdf/IPDFOStream.h"
#include "pdf/IPDFPage.h"
#include "pdf/backend/Library.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "../support/PdfBuilder.h"
#include "SmallStack.h"

using pdftest::PdfBuilder;
using pdftest::onSmallStack;

namespace {

// A writer in memory with the first page of `source` placed on its open page.
std::shared_ptr<pdf::IPDFOStream> placeFirstPage(const pdf::backend::Library& library,
                                                 const std::shared_ptr<pdf::IPDFDocument>& source)
{
    // The page is still open when the writer is returned. A caller that wants the finished
    // document has to call endPage() first, as the second test does.
    auto writer = library.createOStream("MEMORY");
    writer->beginPage({0, 0, 10, 10}, pdf::eRotation::Rotate0);
    pdf::OStreamPageParamsEx params;
    params.page = source->page(0);
    params.clipPolygon = {{0, 0}, {10, 0}, {10, 10}};
    writer->addPageFreeform(params);
    return writer;
}

QByteArray nestedForms(int depth)
{
    PdfBuilder b;
    // The innermost form does the drawing, and each round wraps it in one more form that just
    // calls it. With depth 100 that makes 101 forms.
    QPDFObjectHandle form = b.stream("0 0 1 1 re f", "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] >>");
    for (int i = 0; i < depth; ++i)
        form = b.stream("/F Do", "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /F " +
                                     PdfBuilder::ref(form) + " >> >> >>");
    QPDFObjectHandle page = b.addPage("<< /MediaBox [0 0 10 10] /Resources << /XObject << /F " + PdfBuilder::ref(form) + " >> >> >>");
    b.setContents(page, "/F Do");
    return b.bytes();
}

QByteArray referenceChain(int length)
{
    PdfBuilder b;
    QPDFObjectHandle link = b.object("[ 0 ]");
    // Builds length arrays around the first, each an object of its own that refers to the one
    // before. The chain hangs under /Properties, so placing or importing the page has to follow it
    // to copy the resources.
    for (int i = 0; i < length; ++i)
        link = b.object("[ " + PdfBuilder::ref(link) + " ]");
    b.addPage("<< /MediaBox [0 0 10 10] /Resources << /Properties << /P " + PdfBuilder::ref(link) + " >> >> >>");
    return b.bytes();
}

QByteArray deepPageTree(int levels)
{
    PdfBuilder b;
    QPDFObjectHandle node;
    // The node from the previous round is passed on as the parent, so the page ends up below a
    // chain of nodes, one per level.
    for (int i = 0; i < levels; ++i)
        node = b.addPagesNode("<< >>", node);
    b.addPage("<< /MediaBox [0 0 10 10] >>", node);
    return b.bytes();
}

} // namespace

TEST(CraftedGraph, DeepStructuresAreErrorsOnASmallStack)
{
    SKIP_SMALL_STACK_UNDER_THREAD_SANITIZER();
    const struct
    {
        const char* label;
        QByteArray bytes;
        bool loads; // the structure is only walked when the page is placed
    } cases[] = {
        {"5,000 nested forms", nestedForms(5000), true},
        {"20,000 chained references", referenceChain(20000), true},
        {"2,000 page-tree levels", deepPageTree(2000), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        pdf::backend::Library library;
        std::shared_ptr<pdf::IPDFDocument> source;
        const std::string loadError = onSmallStack([&] { source = library.loadDocument(c.bytes, "deep.pdf"); });
        if (!c.loads) {
            // A page tree this deep already fails the load, so there is no source to place or
            // import and the case ends here.
            EXPECT_NE(loadError.find("Loading file 'deep.pdf' failed"), std::string::npos) << loadError;
            continue;
        }
        // Fatal, because a failed load would leave source null for the calls below.
        ASSERT_EQ(loadError, "");
        EXPECT_TRUE(source->getColorManager()->separationColors().empty());

        const std::string placeError = onSmallStack([&] { placeFirstPage(library, source); });
        EXPECT_NE(placeError.find("nested too deeply"), std::string::npos) << placeError;

        // Importing copies the page into another document by a different route from placing it, so
        // it is tried separately and has its own error text.
        const std::string importError = onSmallStack([&] {
            auto target = library.createDocument();
            target->insertPageAtIndex(source->page(0), 0);
        });
        EXPECT_NE(importError.find("Failed to insert page"), std::string::npos) << importError;
    }
}

TEST(CraftedGraph, StructuresWithinTheBoundsStillWork)
{
    SKIP_SMALL_STACK_UNDER_THREAD_SANITIZER();
    // Well within what any real file needs, and as deep as the bounds let through.
    pdf::backend::Library library;
    // The counterpart of the test above: depths that must still pass on the same small stack.
    // Lowering a limit in the library below one of these numbers makes this test fail.
    const QByteArray files[] = {nestedForms(100), referenceChain(550), deepPageTree(250)};
    for (const QByteArray& bytes : files) {
        const std::string error = onSmallStack([&] {
            auto source = library.loadDocument(bytes, "deep.pdf");
            auto writer = placeFirstPage(library, source);
            // The page has to be closed before the document is finalized.
            writer->endPage();
            EXPECT_EQ(writer->finalizeAndReturnDocument()->pageCount(), 1u);
            auto target = library.createDocument();
            target->insertPageAtIndex(source->page(0), 0);
            EXPECT_EQ(target->pageCount(), 1u);
        });
        EXPECT_EQ(error, "");
    }
}
