/*
 * Checks the weight a page reports for its raster images against small PDFs built in memory. A
 * table of cases pairs a function that fills a page with the weight expected from it; the loop
 * serialises each PDF, loads it through the library and compares. In these cases an image adds the
 * larger of its pixel count and the area it is drawn at, and repeated drawings add up.
 */
#include "pdf/IPDFPage.h"
#include "pdf/backend/Library.h"
#include "pdf/IPDFDocument.h"

#include <gtest/gtest.h>

#include "../support/PdfBuilder.h"

using pdftest::PdfBuilder;

namespace {

// The stream data is one byte whatever the size, so the weight has to come from /Width and /Height
// and not from decoded samples. The result is a reference, ready to be spliced into the text of a
// dictionary.
std::string image(PdfBuilder& b, int width, int height)
{
    return PdfBuilder::ref(b.stream("x", "<< /Type /XObject /Subtype /Image /Width " +
                                             std::to_string(width) + " /Height " +
                                             std::to_string(height) +
                                             " /ColorSpace /DeviceGray /BitsPerComponent 8 >>"));
}

} // namespace

TEST(RasterWeight, ImagesInContentFormsAndInlineImages)
{
    struct Case
    {
        const char* label;
        // Runs on a page that already belongs to the builder's page tree, which lets a case reach
        // /Parent.
        std::function<void(PdfBuilder&, QPDFObjectHandle page)> build;
        double weight;
    };
    const Case cases[] = {
        {"no content", [](PdfBuilder&, QPDFObjectHandle) {}, 0},
        {"image drawn larger than its pixels",
         [](PdfBuilder& b, QPDFObjectHandle page) {
             page.replaceKey("/Resources", b.direct("<< /XObject << /Im " + image(b, 10, 20) + " >> >>"));
             // Drawn area 100 x 50 = 5000 beats 10 x 20 = 200 pixels.
             b.setContents(page, "q 100 0 0 50 0 0 cm /Im Do Q");
         },
         100.0 * 50},
        {"pixels larger than the drawn size, twice, rotated",
         [](PdfBuilder& b, QPDFObjectHandle page) {
             page.replaceKey("/Resources", b.direct("<< /XObject << /Im " + image(b, 300, 200) + " >> >>"));
             // The rotated matrix covers |0 * 0 - 10 * -20| = 200 units and the second drawing,
             // after Q, covers 1. Both are below 60000 pixels, so each drawing adds 60000.
             b.setContents(page, "q 0 10 -20 0 0 0 cm /Im Do Q /Im Do");
         },
         300.0 * 200 * 2},
        {"q and Q restore the matrix",
         [](PdfBuilder& b, QPDFObjectHandle page) {
             page.replaceKey("/Resources", b.direct("<< /XObject << /Im " + image(b, 1, 1) + " >> >>"));
             // The inner scale by 10 ends with its Q, leaving 2 * 5 = 10 per side. If it leaked,
             // the side would be 100.
             b.setContents(page, "q 2 0 0 2 0 0 cm q 10 0 0 10 0 0 cm Q 5 0 0 5 0 0 cm /Im Do Q");
         },
         10.0 * 10},
        {"inline image",
         [](PdfBuilder& b, QPDFObjectHandle page) {
             // 4 x 2 pixels at 8 bits take exactly the eight data bytes.
             b.setContents(page, "q 40 0 0 30 0 0 cm BI /W 4 /H 2 /BPC 8 /CS /G ID \x01\x02\x03\x04\x05\x06\x07\x08 EI Q");
         },
         40.0 * 30},
        {"image inside a form inside a form, in form space",
         [](PdfBuilder& b, QPDFObjectHandle page) {
             // An 8 x 8 drawing outgrows both the 4 pixels and the 1 x 1 /BBox, which does not cut
             // the weight down.
             auto inner = b.stream("8 0 0 8 0 0 cm /Im Do", "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /Im " + image(b, 2, 2) + " >> >> >>");
             auto outer = b.stream("/In Do /In Do", "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /In " + PdfBuilder::ref(inner) + " >> >> >>");
             page.replaceKey("/Resources", b.direct("<< /XObject << /Fm " + PdfBuilder::ref(outer) + " >> >>"));
             // The page's scale by 100 must not reach the forms: the expected sum is 64 for each
             // of the two /In drawings.
             b.setContents(page, "100 0 0 100 0 0 cm /Fm Do");
         },
         2 * 8.0 * 8},
        {"a form that draws itself",
         [](PdfBuilder& b, QPDFObjectHandle page) {
             auto form = b.stream("3 0 0 3 0 0 cm /Im Do /Self Do", "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] >>");
             form.getDict().replaceKey("/Resources", b.direct("<< /XObject << /Im " + image(b, 1, 1) + " >> >>"));
             // The form can refer to itself only once it exists, so /Self is added afterwards. The
             // nested drawing must end the recursion and add nothing to the 9.
             form.getDict().getKey("/Resources").getKey("/XObject").replaceKey("/Self", form);
             page.replaceKey("/Resources", b.direct("<< /XObject << /Fm " + PdfBuilder::ref(form) + " >> >>"));
             b.setContents(page, "/Fm Do");
         },
         3.0 * 3},
        {"inherited resources",
         [](PdfBuilder& b, QPDFObjectHandle page) {
             // The resources sit on the parent node, so the lookup has to climb from the page.
             page.getKey("/Parent").replaceKey("/Resources", b.direct("<< /XObject << /Im " + image(b, 7, 7) + " >> >>"));
             b.setContents(page, "/Im Do");
         },
         7.0 * 7},
        {"damaged content counts up to the damage",
         [](PdfBuilder& b, QPDFObjectHandle page) {
             page.replaceKey("/Resources", b.direct("<< /XObject << /Im " + image(b, 5, 5) + " >> >>"));
             b.setContents(page, "/Im Do ( unterminated");
         },
         5.0 * 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PdfBuilder builder;
        QPDFObjectHandle page = builder.addPage("<< /MediaBox [0 0 612 792] >>");
        c.build(builder, page);
        auto document = pdf::backend::Library().loadDocument(builder.bytes(), "w.pdf");
        EXPECT_DOUBLE_EQ(document->page(0)->getRastersWeight(), c.weight);
        // Asking again must give the same sum, not a doubled one.
        EXPECT_DOUBLE_EQ(document->page(0)->getRastersWeight(), c.weight);
    }
}
