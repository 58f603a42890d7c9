// What is written once per output and placed by reference: glyphs of texts and barcode digits
// render as the same glyphs drawn as outlines on every page do, at 300 dpi with Poppler, and the
// file holds each glyph once; N-up pages are forms of the output that the sheets place, and the
// sheets render as sheets of copied pages do.
#include "app/generation/GenerationPipeline.h"

#include "EvaluationTestSupport.h"
#include "OutlineTestSupport.h"
#include "PipelineTestSupport.h"
#include "app/generation/PdfServices.h"
#include "app/generation/ProblemList.h"
#include "app/generation/Streamer.h"
#include "app/model/BarcodeElement.h"
#include "app/model/ExportOptions.h"
#include "app/model/PageTemplate.h"
#include "app/model/TextElement.h"
#include "pdf/ColorUtility.h"
#include "pdf/IPDFBitmap.h"
#include "pdf/IPDFDocument.h"
#include "pdf/IPDFLibrary.h"
#include "pdf/IPDFPage.h"

#include <QDir>
#include <QFile>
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

// Pixels of two renders that differ at all, the largest difference, and the inked pixels of `b`.
struct Difference
{
    int differing = 0;
    int largest = 0;
    int inked = 0;
};

Difference compare(const QImage& a, const QImage& b)
{
    Difference out;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = std::max({std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                                    std::abs(qBlue(pa[x]) - qBlue(pb[x]))});
            out.largest = std::max(out.largest, d);
            out.differing += d > 0 ? 1 : 0;
            out.inked += qGray(pb[x]) < 128 ? 1 : 0;
        }
    }
    return out;
}

struct Output
{
    std::vector<QImage> pages;
    std::vector<std::string> contents;
    std::set<std::string> glyphForms; // names of the glyph forms the pages place
    int formObjects = 0;              // Form XObjects in the file
};

Output generate(Tickets& tickets, const QString& path, double dpi = 300)
{
    Output out;
    auto problems = std::make_shared<ProblemList>();
    EXPECT_EQ(generatePdf(PdfServices::instance(), path, tickets.model, problems, nullptr), GenerationOutcome::Saved);
    const auto document = PdfServices::instance().library()->loadDocument(path.toStdString());
    const double scale = dpi / 72;
    for (std::size_t i = 0; i < document->pageCount(); ++i) {
        const pdf::RectTemplate<double> box = document->page(i)->getBox(pdf::ePageBoxType::CropBox);
        out.pages.push_back(PdfServices::instance()
                                .drawPage(document->page(i), false,
                                          {int((box.right - box.left) * scale), int((box.top - box.bottom) * scale)},
                                          pdf::ePageBoxType::CropBox)
                                ->getImage()
                                .convertToFormat(QImage::Format_RGB32));
    }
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
        ASSERT_EQ(shared.pages[i].size(), outlines.pages[i].size());
        const Difference d = compare(shared.pages[i], outlines.pages[i]);
        // Anti-aliasing along the edges only: no pixel turns from ink to paper, and the pixels
        // that differ at all are a small share of the ink.
        EXPECT_GT(d.inked, 10000);
        EXPECT_LT(d.largest, 160);
        EXPECT_LT(d.differing, d.inked / 20);
    }
}

TEST(FormPages, NUpSheetsPlaceThePagesWrittenAsForms)
{
    Tickets tickets;
    tickets.setRows({{"name", "seat", "code"},
                     {"Ada Lovelace", "Row 4, seat 12", "4006381333931"},
                     {"Grace Hopper", "Row 5, seat 1", "5901234123457"},
                     {"Ada Hopper", "Row 4, seat 1", "4006381333931"},
                     {"Grace Lovelace", "Row 1, seat 2", "5901234123457"},
                     {"Alan Turing", "Row 2, seat 3", "4006381333931"}});
    app::model::ExportOptions& options = *tickets.model->exportOptions();
    options.setMultipleCopies(true);
    options.setRows(2);
    options.setColumns(2);
    QTemporaryDir dir;
    const Output forms = generate(tickets, dir.filePath(QStringLiteral("forms.pdf")), 150);
    Output copies;
    {
        // A writer without form pages keeps the pages in memory and copies them onto the sheets.
        pipelinetest::HookedWriters hooked([](const std::string&) {});
        copies = generate(tickets, dir.filePath(QStringLiteral("copies.pdf")), 150);
    }
    ASSERT_EQ(forms.pages.size(), 2u);
    ASSERT_EQ(copies.pages.size(), 2u);

    // Every generated page is one form, written once: the five pages, the artwork and the glyphs.
    QPDF pdf;
    pdf.processFile(dir.filePath(QStringLiteral("forms.pdf")).toStdString().c_str());
    std::set<QPDFObjGen> placed;
    for (QPDFObjectHandle sheet : pdf.getAllPages()) {
        QPDFObjectHandle xobjects = sheet.getKey("/Resources").getKey("/XObject");
        for (const std::string& key : xobjects.getKeys())
            placed.insert(xobjects.getKey(key).getObjGen());
    }
    EXPECT_EQ(placed.size(), 5u);
    int pageSized = 0;
    for (QPDFObjectHandle object : pdf.getAllObjects()) {
        if (!object.isStream() || !object.getDict().getKey("/Subtype").isNameAndEquals("/Form"))
            continue;
        std::vector<double> box;
        for (QPDFObjectHandle item : object.getDict().getKey("/BBox").getArrayAsVector())
            box.push_back(item.getNumericValue());
        pageSized += box == std::vector<double>{0, 0, 400, 200} ? 1 : 0;
    }
    // The five pages and the artwork, nothing copied.
    EXPECT_EQ(pageSized, 6);

    for (std::size_t i = 0; i < forms.pages.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(forms.pages[i].size(), copies.pages[i].size());
        const Difference d = compare(forms.pages[i], copies.pages[i]);
        EXPECT_GT(d.inked, 10000);
        EXPECT_LT(d.largest, 160);
        EXPECT_LT(d.differing, d.inked / 20);
    }
}

TEST(FormPages, APageFailingOnAnEvaluationThreadLeavesTheOldFile)
{
    Tickets tickets;
    // A colour whose components do not fit its space cannot be written: the first page fails
    // where it is built, on an evaluation thread.
    auto broken = std::make_shared<pdf::Color>(pdf::ColorUtility::csDeviceCMYK(), std::vector<float>{0.5f});
    std::dynamic_pointer_cast<app::model::GraphicsElement>(tickets.page->at(1))->setColor(broken);
    for (const bool nUp : {false, true}) {
        SCOPED_TRACE(nUp);
        tickets.model->exportOptions()->setMultipleCopies(nUp);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tickets.pdf"));
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old contents");
        }
        auto problems = std::make_shared<ProblemList>();
        EXPECT_THROW(generatePdf(PdfServices::instance(), path, tickets.model, problems, nullptr), std::exception);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("old contents"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
        EXPECT_FALSE(PdfServices::instance().streamer()->busy());
    }
}
