// Glyphs of texts and barcode digits written once per output as forms and placed by reference:
// the pages render as the same glyphs drawn as outlines on every page do, at 300 dpi with
// Poppler, and the file holds each glyph once.
#include "app/generation/GenerationPipeline.h"

#include "EvaluationTestSupport.h"
#include "OutlineTestSupport.h"
#include "PipelineTestSupport.h"
#include "app/generation/PdfServices.h"
#include "app/generation/ProblemList.h"
#include "app/model/BarcodeElement.h"
#include "app/model/PageTemplate.h"
#include "app/model/TextElement.h"
#include "pdf/IPDFBitmap.h"
#include "pdf/IPDFDocument.h"
#include "pdf/IPDFLibrary.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>

#include <algorithm>
#include <cstdlib>
#include <set>

using app::editor::ProblemList;
using app::model::BarcodeElement;
using app::model::TextElement;

namespace {

// Texts turned, scaled and in two line modes, and an EAN-13 with its digits, over three rows.
struct Tickets : evaltest::PageFixture
{
    Tickets()
        : PageFixture(400, 200)
    {
        addText(40, 30)->setColumn(QStringLiteral("name"));
        auto turned = addText(300, 60);
        turned->setColumn(QStringLiteral("name"));
        turned->setAngle(30);
        turned->setScale(1.7);
        turned->setSize(17);
        auto wrapped = addText(200, 120);
        wrapped->setColumn(QStringLiteral("seat"));
        outlinetest::setSize(*wrapped, 90, 60, app::model::GraphicsElement::anchorRight);
        wrapped->setLineMode(TextElement::MultilineWrapped);
        auto ean = barcode(BarcodeElement::EAN13);
        ean->setColumn(QStringLiteral("code"));
        evaltest::setPosition(*ean, 60, 120);
        page->append(ean);
        setRows({{"name", "seat", "code"},
                 {"Ada Lovelace", "Row 4, seat 12, upper gallery", "4006381333931"},
                 {"Grace Hopper", "Row 5, seat 1", "5901234123457"},
                 {"Ada Hopper", "Row 4, seat 1", "4006381333931"}});
    }
};

struct Output
{
    std::vector<QImage> pages;
    std::vector<std::string> contents;
    std::set<std::string> glyphForms; // names of the glyph forms the pages place
    int formObjects = 0;              // Form XObjects in the file
};

Output generate(Tickets& tickets, const QString& path)
{
    Output out;
    auto problems = std::make_shared<ProblemList>();
    EXPECT_EQ(generatePdf(PdfServices::instance(), path, tickets.model, problems, nullptr), GenerationOutcome::Saved);
    const auto document = PdfServices::instance().library()->loadDocument(path.toStdString());
    constexpr double scale = 300.0 / 72;
    for (std::size_t i = 0; i < document->pageCount(); ++i)
        out.pages.push_back(PdfServices::instance()
                                .drawPage(document->page(i), false, {int(400 * scale), int(200 * scale)},
                                          pdf::ePageBoxType::CropBox)
                                ->getImage()
                                .convertToFormat(QImage::Format_RGB32));
    QPDF pdf;
    pdf.processFile(path.toStdString().c_str());
    for (QPDFObjectHandle page : pdf.getAllPages()) {
        std::string content;
        for (QPDFObjectHandle stream : page.getPageContents()) {
            const std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_all);
            content.append(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        }
        out.contents.push_back(content);
        QPDFObjectHandle xobjects = page.getKey("/Resources").getKey("/XObject");
        if (xobjects.isDictionary())
            for (const std::string& key : xobjects.getKeys())
                if (key.rfind("/G", 0) == 0 && content.find(key + " Do") != std::string::npos)
                    out.glyphForms.insert(key);
    }
    for (QPDFObjectHandle object : pdf.getAllObjects())
        if (object.isStream() && object.getDict().getKey("/Subtype").isNameAndEquals("/Form"))
            ++out.formObjects;
    return out;
}

} // namespace

TEST(GlyphForms, PagesRenderAsGlyphOutlinesDrawnOnEveryPage)
{
    Tickets tickets;
    QTemporaryDir dir;
    const Output shared = generate(tickets, dir.filePath(QStringLiteral("shared.pdf")));
    Output outlines;
    {
        // A writer without shapes of its own draws each text as one outline, as before.
        pipelinetest::HookedWriters hooked([](const std::string&) {});
        outlines = generate(tickets, dir.filePath(QStringLiteral("outlines.pdf")));
    }
    ASSERT_EQ(shared.pages.size(), 3u);
    ASSERT_EQ(outlines.pages.size(), 3u);

    // Glyphs are placed by reference, each written once: the forms are the glyphs met and the
    // artwork page, however many pages place them.
    EXPECT_FALSE(shared.glyphForms.empty());
    EXPECT_TRUE(outlines.glyphForms.empty());
    EXPECT_EQ(shared.formObjects, int(shared.glyphForms.size()) + 1);
    for (const std::string& content : shared.contents)
        EXPECT_EQ(content.find(" c "), std::string::npos) << "a curve drawn on the page itself";

    for (std::size_t i = 0; i < shared.pages.size(); ++i) {
        SCOPED_TRACE(i);
        const QImage& a = shared.pages[i];
        const QImage& b = outlines.pages[i];
        ASSERT_EQ(a.size(), b.size());
        int differing = 0;
        int inked = 0;
        int largest = 0;
        for (int y = 0; y < a.height(); ++y) {
            const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
            const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
            for (int x = 0; x < a.width(); ++x) {
                const int d = std::max({std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                                        std::abs(qBlue(pa[x]) - qBlue(pb[x]))});
                largest = std::max(largest, d);
                differing += d > 0 ? 1 : 0;
                inked += qGray(pb[x]) < 128 ? 1 : 0;
            }
        }
        // Anti-aliasing along the edges only: no pixel turns from ink to paper, and the pixels
        // that differ at all are a small share of the ink.
        EXPECT_GT(inked, 10000);
        EXPECT_LT(largest, 160);
        EXPECT_LT(differing, inked / 20);
    }
}
