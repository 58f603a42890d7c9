// Generated pages read back: rendered with Poppler and decoded with ZXing; a run on a worker
// while the GUI thread evaluates the same template (run this suite under ThreadSanitizer too);
// and the headless preflight.
#include "app/generation/GenerationPipeline.h"

#include "Decoders.h"
#include "EvaluationTestSupport.h"
#include "GenerationTestSupport.h"
#include "PipelineTestSupport.h"
#include "app/generation/PdfServices.h"
#include "app/generation/Preflight.h"
#include "app/generation/Streamer.h"
#include "app/generation/ProblemList.h"
#include "app/model/BarcodeElement.h"
#include "app/model/PageTemplate.h"
#include "app/model/StringTable.h"
#include "app/model/TextElement.h"
#include "pdf/ColorUtility.h"
#include "pdf/IPDFBitmap.h"
#include "pdf/IPDFDocument.h"
#include "pdf/IPDFLibrary.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>

#include <atomic>
#include <thread>

using app::editor::PageElementsSnapshot;
using app::editor::ProblemList;
using app::model::BarcodeElement;
using pipelinetest::Entry;

namespace {

// A 400 x 200 pt ticket with a name, a Code 128 and a QR code of "serial" and an EAN-13 of
// "code".
struct Ticket : evaltest::PageFixture
{
    // The order of appending fixes the indexes the tests use: 0 is the name, 1 the Code 128, 2 the
    // QR code and 3 the EAN-13.
    Ticket()
        : PageFixture(400, 200)
    {
        addText(200, 25)->setColumn(QStringLiteral("name"));
        const struct
        {
            BarcodeElement::Symbology symbology;
            const char* column;
            double x;
            double y;
        } barcodes[] = {{BarcodeElement::Code128, "serial", 140, 80},
                        {BarcodeElement::QRCode, "serial", 330, 110},
                        {BarcodeElement::EAN13, "code", 120, 160}};
        for (const auto& b : barcodes) {
            auto element = barcode(b.symbology);
            element->setColumn(QLatin1String(b.column));
            evaltest::setPosition(*element, b.x, b.y);
            page->append(element);
        }
        setRows({{"name", "serial", "code"},
                 {"Ada", "TCK-0001-AB", "4006381333931"},
                 {"Grace", "TCK-0002-XYZ42", "5901234123457"}});
    }
};

} // namespace

TEST(GenerationPipelineEndToEnd, RenderedPageDecodesToTheRowAtTheElementPositions)
{
    Ticket ticket;
    QTemporaryDir dir;
    const QString output = dir.filePath("tickets.pdf");
    auto problems = std::make_shared<ProblemList>();
    ASSERT_EQ(generatePdf(PdfServices::instance(), output, ticket.model, problems, nullptr), GenerationOutcome::Saved);
    EXPECT_EQ(problems->rowCount(), 0);

    const auto document = PdfServices::instance().library()->loadDocument(output.toStdString());
    // Two rows and one template give two pages, so the page index below is also the row number.
    ASSERT_EQ(document->pageCount(), 2u);
    // The 400 x 200 pt page becomes an image of 1600 x 800 pixels.
    constexpr double scale = 4; // pixels per point
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const QImage image = PdfServices::instance()
                                 .drawPage(document->page(std::size_t(row)), false, {int(400 * scale), int(200 * scale)},
                                           pdf::ePageBoxType::CropBox)
                                 ->getImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const QStringList cells = ticket.table->row(row)->strings();
        // The row is evaluated again to learn where each symbol should be. Decoding just that
        // cut-out checks the place as well as the contents.
        const PageElementsSnapshot snapshot = ticket.evaluate(row);
        const struct
        {
            int element;
            const char* format;
            QString text;
        } symbols[] = {{1, "Code128", cells[1]}, {2, "QRCode", cells[1]}, {3, "EAN13", cells[2]}};
        for (const auto& s : symbols) {
            SCOPED_TRACE(s.format);
            // The element's place on the page, with a quiet zone.
            const QRectF onPage = app::editor::elementOffsetTransform(snapshot[s.element])
                                      .mapRect(snapshot[s.element].content)
                                      .adjusted(-12, -12, 12, 12);
            // Points become pixels by the same scale as the image, so the 12 pt margin is 48
            // pixels wide.
            const QRect pixels(QPointF(onPage.topLeft() * scale).toPoint(), QPointF(onPage.bottomRight() * scale).toPoint());
            const std::optional<std::string> decoded = barcodestest::decodeWithZXing(image.copy(pixels), s.format);
            // This leaves the test when nothing was decoded, before the empty optional would be
            // read below.
            ASSERT_TRUE(decoded.has_value());
            EXPECT_EQ(QString::fromStdString(*decoded), s.text);
        }
    }
}

TEST(GenerationPipelineThreads, RunOnAWorkerWhileTheGuiThreadEvaluates)
{
    Ticket ticket;
    QList<QStringList> rows{{"name", "serial", "code"}};
    for (int i = 0; i < 40; ++i)
        rows << QStringList{QStringLiteral("Holder %1").arg(i), QStringLiteral("TCK-%1").arg(i), "4006381333931"};
    ticket.setRows(rows);
    QTemporaryDir dir;
    auto problems = std::make_shared<ProblemList>();
    std::atomic<bool> done{false};
    std::string error;
    // Starts as a value the test doesn't expect, so a run that ends without setting it can't pass
    // for a saved one.
    GenerationOutcome outcome = GenerationOutcome::Cancelled;
    std::thread worker([&] {
        // The exception is turned into text on the worker itself, since one that leaves a thread's
        // function ends the whole program.
        error = generationtest::errorOf(
            [&] { outcome = generatePdf(PdfServices::instance(), dir.filePath("out.pdf"), ticket.model, problems, nullptr); });
        // Set after the run has ended either way, so a failure can't leave the loop below waiting
        // forever.
        done = true;
    });
    PageElementsSnapshot snapshot;
    int evaluations = 0;
    // At least five evaluations take place even if the worker finishes first. The snapshot belongs
    // to this thread, while the page, the table and the services are shared with the worker.
    while (!done || evaluations < 5) {
        PageElementsSnapshot::setup(snapshot, ticket.page, ticket.table, evaluations % 40);
        ++evaluations;
    }
    // The outcome, the error and the problems are plain data written by the worker, so they may be
    // read from here on, after the join.
    worker.join();
    EXPECT_EQ(error, "no error");
    EXPECT_EQ(outcome, GenerationOutcome::Saved);
    EXPECT_EQ(problems->rowCount(), 0);
    EXPECT_EQ(snapshot.size(), 4);
}

TEST(GenerationPipelinePreflight, EveryRowAndTemplateWithClashesOnRowZero)
{
    evaltest::PageFixture fixture(400, 200);
    const pdf::ColorPtr goldCmyk =
        pdf::ColorUtility::fromSeparationColor("Gold", pdf::ColorUtility::fromCMYK(0, 0.2f, 1, 0), 1);
    const pdf::ColorPtr goldRgb = pdf::ColorUtility::fromSeparationColor("Gold", pdf::ColorUtility::fromRGB(1, 0.8f, 0), 1);
    fixture.addText(100, 50)->setColor(goldCmyk);
    auto second = fixture.addText(100, 100);
    second->setColor(goldRgb);
    // Column 'Z' isn't in the table, which gives the second element one more problem on every row.
    second->setColumn(QStringLiteral("Z"));

    ProblemList empty;
    // Without data rows nothing is listed, although the two "Gold" colours already differ.
    app::editor::preflightDocument(fixture.model, empty);
    EXPECT_EQ(empty.rowCount(), 0);

    fixture.setRows({{"A"}, {"one"}, {"two"}});
    ProblemList problems;
    app::editor::preflightDocument(fixture.model, problems);
    const QString clash = QStringLiteral(
        "The element uses spot color 'Gold' that has a different parameters in another element. Only one of the "
        "colors will be used for the output. Which one is undefined. Consider fixing the element color to avoid "
        "that.");
    const QString unknown = QStringLiteral("Element is assigned to unknown data column 'Z'");
    std::vector<Entry> found = pipelinetest::entries(problems);
    // The clash entries come first, in no defined order.
    ASSERT_EQ(found.size(), 4u);
    // An entry is row, template, element and text. Just the two clash entries are sorted; the rest
    // must already be in row order. Row 1 repeats the unknown column but not the clash, which
    // makes 2 + 2 = 4 entries.
    std::sort(found.begin(), found.begin() + 2);
    EXPECT_EQ(found, (std::vector<Entry>{{0, 0, 0, clash}, {0, 0, 1, clash}, {0, 0, 1, unknown}, {1, 0, 1, unknown}}));
}

TEST(GenerationPipelineThreads, EvaluatingAheadWritesWhatOnePageAfterTheOtherWrites)
{
    Ticket ticket;
    // This fifth element reports a problem on each of the 30 rows.
    ticket.addText(300, 180)->setColumn(QStringLiteral("missing"));
    QList<QStringList> rows{{"name", "serial", "code"}};
    // The rows 0, 7, 14, 21 and 28 get "12", which is no valid EAN-13, and so add five problems.
    // Having them spread out shows whether problems keep their row order when pages are evaluated
    // ahead.
    for (int i = 0; i < 30; ++i)
        rows << QStringList{QStringLiteral("Holder %1").arg(i), QStringLiteral("TCK-%1").arg(i),
                            i % 7 ? QStringLiteral("4006381333931") : QStringLiteral("12")};
    ticket.setRows(rows);
    QTemporaryDir dir;
    const auto streamer = PdfServices::instance().streamer();
    // The streamer belongs to the shared services, so its setting is kept here and put back after
    // the two runs; otherwise later tests would run with 4 threads.
    const int defaultThreads = streamer->evaluationThreads();

    auto run = [&](int threads, const QString& name) {
        streamer->setEvaluationThreads(threads);
        auto problems = std::make_shared<ProblemList>();
        EXPECT_EQ(generatePdf(PdfServices::instance(), dir.filePath(name), ticket.model, problems, nullptr),
                  GenerationOutcome::Saved);
        QPDF pdf;
        pdf.processFile(dir.filePath(name).toStdString().c_str());
        std::vector<std::string> contents;
        for (QPDFObjectHandle page : pdf.getAllPages()) {
            std::string content;
            for (QPDFObjectHandle stream : page.getPageContents()) {
                // The streams are decoded before they are joined, so the comparison is of the
                // drawing operators and not of their compressed form.
                const std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_all);
                content.append(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
            }
            contents.push_back(content);
        }
        return std::make_pair(contents, pipelinetest::entries(*problems));
    };
    // With 0 threads the pages are evaluated one after the other, which gives the reference for
    // the second run.
    const auto sequential = run(0, QStringLiteral("sequential.pdf"));
    const auto ahead = run(4, QStringLiteral("ahead.pdf"));
    streamer->setEvaluationThreads(defaultThreads);
    EXPECT_EQ(sequential.first.size(), 30u);
    // The pages are compared by their contents and not as files, so differences elsewhere in the
    // two PDFs don't matter.
    EXPECT_EQ(ahead.first, sequential.first);
    EXPECT_EQ(ahead.second.size(), 30u + 5u);
    // The problems must match in order as well as in number.
    EXPECT_EQ(ahead.second, sequential.second);
}
