/*
 * Builds small PDFs in memory, inserts a page with the backend and reparses the saved bytes with
 * QPDF, so the result is judged by a second parser and not by the backend's own view. The inserted
 * page carries one link to itself and one to a sibling page, and the test runs once across two
 * documents and once within a single document. The count of all page objects is compared with the
 * page tree, because a page dragged along by a reference would be in the file without being
 * listed.
 */
#include "pdf/IPDFPage.h"
#include "pdf/backend/Document.h"
#include "pdf/backend/Library.h"

#include <qpdf/QPDF.hh>

#include <gtest/gtest.h>

#include "support/PdfBuilder.h"

using pdftest::PdfBuilder;

namespace {

// Page objects of a written file, whether or not the page tree lists them.
int pageObjectCount(QPDF& pdf)
{
    int count = 0;
    for (auto& object : pdf.getAllObjects())
        if (object.isDictionary() && object.getKey("/Type").isNameAndEquals("/Page"))
            ++count;
    return count;
}

} // namespace

// Values of an imported page that name pages: the page itself becomes the new page, other pages
// of a foreign source are not brought in.
TEST(PageImport, ReferencesToPagesDoNotBringInStrayPages)
{
    PdfBuilder sourceBuilder;
    QPDFObjectHandle first = sourceBuilder.addPage();
    QPDFObjectHandle second = sourceBuilder.addPage();
    // The first annotation names its own page through /P, the second names the other page as a
    // link target. Both are needed, since the two kinds of reference have different expected
    // outcomes after the insertion.
    first.replaceKey("/Annots",
                     sourceBuilder.direct("[ << /Subtype /Text /Rect [0 0 1 1] /P " +
                                          PdfBuilder::ref(first) +
                                          " >> << /Subtype /Link /Rect [0 0 1 1] /Dest [ " +
                                          PdfBuilder::ref(second) + " /Fit ] >> ]"));
    pdf::backend::Library library;
    auto source = library.loadDocument(sourceBuilder.bytes(), "source.pdf");

    struct Case
    {
        const char* label;
        bool sameDocument;
        int expectedPageObjects;
    };
    // A foreign target starts with one page and gains one, giving 2. The same-document target
    // starts with the source's two pages and gains a copy of its first, giving 3.
    const Case cases[] = {
        {"foreign source", false, 2},
        {"same document", true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PdfBuilder targetBuilder;
        targetBuilder.addPage();
        // The same-document case loads the source bytes afresh, so the insertion does not alter
        // the source shared by both cases.
        auto target = c.sameDocument ? library.loadDocument(sourceBuilder.bytes(), "same.pdf")
                                     : library.loadDocument(targetBuilder.bytes(), "target.pdf");
        auto page = c.sameDocument ? target->page(0) : source->page(0);
        target->insertPageAtIndex(page, 1);

        const QByteArray written = static_cast<pdf::backend::Document&>(*target).saveToBytes();
        // QPDF reads from the caller's buffer without copying it, so the written bytes must
        // outlive this object.
        QPDF check;
        check.processMemoryFile("check", written.constData(), static_cast<size_t>(written.size()));
        ASSERT_EQ(check.getAllPages().size(), static_cast<std::size_t>(c.expectedPageObjects));
        EXPECT_EQ(pageObjectCount(check), c.expectedPageObjects);

        QPDFObjectHandle inserted = check.getAllPages()[1];
        QPDFObjectHandle annotations = inserted.getKey("/Annots");
        ASSERT_TRUE(annotations.isArray());
        EXPECT_EQ(annotations.getArrayItem(0).getKey("/P").getObjGen(), inserted.getObjGen());
        QPDFObjectHandle destination = annotations.getArrayItem(1).getKey("/Dest").getArrayItem(0);
        // Within one document the order after insertion is first page, copy, second page, so the
        // link must lead to index 2. From a foreign source the target page is absent and the
        // destination becomes null.
        if (c.sameDocument)
            EXPECT_EQ(destination.getObjGen(), check.getAllPages()[2].getObjGen());
        else
            EXPECT_TRUE(destination.isNull());
    }
}
