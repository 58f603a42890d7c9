// The evaluation of one page template for one row as generation and preflight run it: two texts,
// three barcodes and an image, rows changing from iteration to iteration over a 10,000-row table.
// Compare with generation_outlines_bench's OutlinesPerRow for the driver's own share.
#include "app/generation/DocumentServices.h"
#include "app/generation/PageElementsSnapshot.h"
#include "app/generation/PdfServices.h"
#include "app/model/BarcodeElement.h"
#include "app/model/DocumentModel.h"
#include "app/model/ImageElement.h"
#include "app/model/MetaTypes.h"
#include "app/model/PageTemplate.h"
#include "app/model/SCDocument.h"
#include "app/model/StringTable.h"
#include "app/model/TextElement.h"
#include "app/runtime/AppController.h"

#include "bench/BenchSupport.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using app::editor::PageElementsSnapshot;
using app::model::BarcodeElement;
using app::model::GraphicsElement;
using app::model::TextElement;
using toolbox::paper::universal_t;

// Both the number of records in the table and the point where the row index of the benchmarks
// wraps around.
constexpr int rowCount = 10000;

// The width and height are in points, and the small black square gives the page some content. The
// painter is declared after the writer, so it ends first on return and the file is complete for
// the next reader.
void writePdf(const QString& path, double width, double height)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QSizeF(width, height), QPageSize::Point));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    painter.fillRect(QRectF(0, 0, 50, 50), Qt::black);
}

// Coordinates are in points, set on the element's own position object.
void place(GraphicsElement& element, double x, double y)
{
    element.position()->setX(universal_t(x, toolbox::physical::units::points));
    element.position()->setY(universal_t(y, toolbox::physical::units::points));
}

// The document, page and table that the benchmarks share. The directory is the first member and so
// is destroyed last, after the document that refers to the PDF files in it.
struct Project
{
    Project()
    {
        // Types, document services and the PDF library have to be ready before the document is
        // made and the artwork is read.
        app::model::registerMetaTypes();
        installDocumentServices();
        PdfServices::instance().initLibrary();
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        // The first file becomes the page itself. The second is only named in the Logo column and
        // is looked up in the folder given to the image element.
        writePdf(dir.filePath("art.pdf"), 600, 400);
        writePdf(dir.filePath("logo.pdf"), 100, 50);

        document = std::make_unique<app::model::SCDocument>(QSharedPointer<QUndoStack>::create());
        const auto model = document->documentModel();
        model->createFromPdf(dir.filePath("art.pdf"));
        page = std::dynamic_pointer_cast<app::model::PageTemplate>(model->pageTemplates()->at(0));
        table = model->table();

        // The first row names the columns, so the table gets one row more than there are records.
        QList<QStringList> rows{{"Name", "Seat", "Number", "Logo"}};
        for (int i = 0; i < rowCount; ++i) {
            // Record 85 becomes "Ticket holder 85", "Row 2, seat 5" and 400638000085. The number
            // is padded to 12 digits, which is what EAN-13 needs before its check digit. The logo
            // is the same in every record.
            rows << QStringList{QStringLiteral("Ticket holder %1").arg(i),
                                QStringLiteral("Row %1, seat %2").arg(i / 40).arg(i % 40),
                                QStringLiteral("400638%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("logo.pdf")};
        }
        table->setRows(rows);

        // Runs on through both loops: the texts are at 40 and 80, the barcodes at 120, 210 and
        // 300.
        double y = 40;
        for (const char* column : {"Name", "Seat"}) {
            auto text = std::dynamic_pointer_cast<TextElement>(document->construct(QStringLiteral("app::model::TextElement")));
            text->setColumn(QLatin1String(column));
            text->setFontFamily(QStringLiteral("DejaVu Sans"));
            text->setFontStyle(QStringLiteral("Book"));
            place(*text, 150, y);
            page->append(text);
            y += 40;
        }
        // One symbol of each kind from the same Number column, so the three differ only in
        // symbology and position.
        for (const auto symbology : {BarcodeElement::Code128, BarcodeElement::QRCode, BarcodeElement::EAN13}) {
            auto barcode =
                std::dynamic_pointer_cast<BarcodeElement>(document->construct(QStringLiteral("app::model::BarcodeElement")));
            barcode->setColumn(QStringLiteral("Number"));
            barcode->setSymbology(symbology);
            place(*barcode, 300, y);
            page->append(barcode);
            y += 90;
        }
        auto image = std::dynamic_pointer_cast<app::model::ImageElement>(
            document->construct(QStringLiteral("app::model::ImageElement")));
        image->setColumn(QStringLiteral("Logo"));
        image->setFolder(dir.path());
        place(*image, 500, 300);
        page->append(image);
    }

    QTemporaryDir dir;
    std::unique_ptr<app::model::SCDocument> document;
    std::shared_ptr<app::model::PageTemplate> page;
    std::shared_ptr<app::model::StringTable> table;
};

// Built on the first call and not at static initialization, because loading fonts needs the
// application object that exists only once main runs. Later calls return the same project, so its
// setup is paid for once and stays outside the timed loops.
Project& project()
{
    static Project instance;
    return instance;
}

void SetupPerRow(benchmark::State& state)
{
    Project& p = project();
    // Called for its effect alone, so that any work done on the first request for the factory
    // falls outside the timed loop.
    AppController::instance().barcodeFactory();
    PageElementsSnapshot snapshot;
    int row = 0;
    for (auto _ : state) {
        // Fills the same snapshot again for each row, so the time is that of a repeated evaluation
        // and not of a new snapshot object each time.
        PageElementsSnapshot::setup(snapshot, p.page, p.table, row);
        // Goes from 9999 back to 0, so the index stays valid for any number of iterations.
        row = (row + 1) % rowCount;
        benchmark::DoNotOptimize(snapshot.data());
    }
    state.SetItemsProcessed(state.iterations());
}

// The image element alone, the driver's and the cache's share without outlines.
void SetupImageOnly(benchmark::State& state)
{
    Project& p = project();
    // A separate page in the shared document. SetupPerRow is not affected, since it evaluates the
    // page held by the project. The library may call this function several times while it looks
    // for an iteration count, and each call adds such a page.
    const auto page = std::dynamic_pointer_cast<app::model::PageTemplate>(
        p.document->construct(QStringLiteral("app::model::PageTemplate")));
    p.document->documentModel()->pageTemplates()->append(page);
    auto image = std::dynamic_pointer_cast<app::model::ImageElement>(
        p.document->construct(QStringLiteral("app::model::ImageElement")));
    image->setColumn(QStringLiteral("Logo"));
    image->setFolder(p.dir.path());
    place(*image, 500, 300);
    page->append(image);
    PageElementsSnapshot snapshot;
    int row = 0;
    // The row changes but the logo does not, so after the first iteration the same image file is
    // asked for again and again.
    for (auto _ : state) {
        PageElementsSnapshot::setup(snapshot, page, p.table, row);
        row = (row + 1) % rowCount;
        benchmark::DoNotOptimize(snapshot.data());
    }
}

} // namespace

BENCHMARK(SetupPerRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(SetupImageOnly)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // The setup callback is empty because the project prepares everything itself when a benchmark
    // first asks for it. Only the shutdown of the PDF library is left to be done here.
    return benchsupport::runGuiBenchmarks(argc, argv, {}, [] { PdfServices::instance().shutdown(); });
}
