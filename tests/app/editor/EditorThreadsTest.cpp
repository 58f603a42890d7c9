/*
 * Paints the editor item on the test's own thread while a second thread either evaluates the same
 * page into its own snapshot or generates a PDF from the same model. SetUp puts one text, one
 * barcode and one image on the page, with real image files behind the table. An atomic flag, set
 * as the worker's last act, ends the painting loop; the join that follows makes the worker's
 * results readable.
 */
#include "EditorTestSupport.h"

#include "app/generation/GenerationPipeline.h"
#include "app/generation/PdfServices.h"
#include "app/generation/ProblemList.h"
#include "app/model/DocumentModel.h"
#include "app/model/StringTable.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

namespace {

using editortest::EditorFixture;

// Painting shares the source-file cache (and the fonts and barcodes of the evaluation) with
// workers; run under ThreadSanitizer these tests show whether that sharing is safe.
class EditorThreads : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        // The image cells name a JPEG and a PDF in the folder.
        QImage picture(60, 40, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        const QByteArray jpeg = testsupport::imageBytes(picture, "JPG");
        QFile jpegFile(folder.filePath(QStringLiteral("one.jpg")));
        ASSERT_TRUE(jpegFile.open(QIODevice::WriteOnly));
        jpegFile.write(jpeg);
        jpegFile.close();
        QFile pdfFile(folder.filePath(QStringLiteral("two.pdf")));
        ASSERT_TRUE(pdfFile.open(QIODevice::WriteOnly));
        pdfFile.write(editortest::makePdf({{80, 50}}, "1 0 0 rg 0 0 80 50 re f"));
        pdfFile.close();
        // The header and three data rows, so the row indices 0 to 2 that painting and the worker
        // cycle through are all valid.
        model->table()->setRows({{"A", "B"}, {"one.jpg", "x"}, {"two.pdf", "y"}, {"one.jpg", "z"}});
        addText(200, 60, 120, 30);
        addBarcode(100, 150);
        addImage(300, 200, 60, 40, folder.path());
        settle();
        stack->clear();
        ASSERT_EQ(item->snapshot().size(), 3);
    }

    // Paints until `done`, panning a little each time so that every paint is a new frame.
    int paintUntil(const std::atomic<bool>& done)
    {
        // The offset alternates between one pixel left and the start, so it never drifts away. At
        // least three paints are made even if the worker finishes first, which shows rows 0, 1 and
        // 2 once each.
        int paints = 0;
        while (!done.load() || paints < 3) {
            item->moveBy(paints % 2 ? 1 : -1, 0);
            item->setCurrentRow(paints % 3);
            paintItem();
            ++paints;
        }
        return paints;
    }

    QTemporaryDir folder;
};

TEST_F(EditorThreads, PaintingWhileAWorkerEvaluatesThePage)
{
    std::atomic<bool> done{false};
    std::atomic<int> evaluated{0};
    const auto table = model->table();
    std::thread worker([&] {
        app::editor::PageElementsSnapshot own;
        // Twelve rounds over the page's three elements give the 36 expected below; a lost element
        // would lower the sum.
        for (int i = 0; i < 12; ++i) {
            app::editor::PageElementsSnapshot::setup(own, page, table, i % 3);
            evaluated += own.size();
        }
        done = true;
    });
    const int paints = paintUntil(done);
    worker.join();
    EXPECT_EQ(evaluated.load(), 36);
    EXPECT_GE(paints, 3);
}

TEST_F(EditorThreads, PaintingDuringAGenerationRun)
{
    QTemporaryDir output;
    const QString path = output.filePath(QStringLiteral("out.pdf"));
    auto problems = std::make_shared<app::editor::ProblemList>();
    std::atomic<bool> done{false};
    GenerationOutcome outcome = GenerationOutcome::Cancelled;
    std::string failure;
    std::thread worker([&] {
        // An exception leaving a thread's function would terminate the program, so its text is
        // kept for the test to compare after the join.
        try {
            outcome = generatePdf(PdfServices::instance(), path, model, problems, nullptr);
        } catch (const std::exception& e) {
            failure = e.what();
        }
        done = true;
    });
    paintUntil(done);
    worker.join();
    EXPECT_EQ(failure, std::string());
    EXPECT_EQ(outcome, GenerationOutcome::Saved);
    EXPECT_GT(QFileInfo(path).size(), 0);
}

} // namespace
