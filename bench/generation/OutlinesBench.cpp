// Text and barcode outlines of one row: two texts and three barcodes, the per-row work of a
// generation. Rows change from iteration to iteration as in a numbered print run.
#include "app/generation/PageElementsSnapshot.h"
#include "app/model/BarcodeElement.h"
#include "app/model/MetaTypes.h"
#include "app/model/SCDocument.h"
#include "app/model/TextElement.h"
#include "app/runtime/AppController.h"
#include "app/runtime/Application.h"

#include "bench/BenchSupport.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using app::editor::ElementSnapshot;
using app::editor::PageElementsSnapshot;
using app::editor::RowValues;
using app::model::BarcodeElement;
using app::model::TextElement;

// Elements built from a document but placed on no page and tied to no table, since the benchmarks
// pass them their row values directly. The document is declared first, so it is destroyed after
// the elements made from it.
struct Page
{
    Page()
    {
        app::model::registerMetaTypes();
        // The fonts are registered before any text element asks for a family by name.
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        registerApplicationFonts();
        document = std::make_unique<app::model::SCDocument>(QSharedPointer<QUndoStack>::create());
        for (const char* column : {"Name", "Seat"}) {
            auto text = std::dynamic_pointer_cast<TextElement>(document->construct(QStringLiteral("app::model::TextElement")));
            text->setColumn(QLatin1String(column));
            text->setFontFamily(QStringLiteral("DejaVu Sans"));
            text->setFontStyle(QStringLiteral("Book"));
            texts.push_back(text);
        }
        for (const auto symbology : {BarcodeElement::Code128, BarcodeElement::QRCode, BarcodeElement::EAN13}) {
            auto barcode =
                std::dynamic_pointer_cast<BarcodeElement>(document->construct(QStringLiteral("app::model::BarcodeElement")));
            barcode->setColumn(QStringLiteral("Number"));
            barcode->setSymbology(symbology);
            barcodes.push_back(barcode);
        }
    }

    // Makes the values of a record on demand, so no table is needed and the index has no upper
    // limit but that of int. Index 85 gives "Row 2, seat 5" and 400638000085.
    RowValues row(int index) const
    {
        // The remainder keeps the padded part at six digits and the number at the 12 digits EAN-13
        // takes. Index 1000085 therefore has the same number as index 85, while its name and seat
        // still differ.
        const QString number = QStringLiteral("400638%1").arg(index % 1000000, 6, 10, QLatin1Char('0'));
        return {{QStringLiteral("Name"), QStringLiteral("Ticket holder %1").arg(index)},
                {QStringLiteral("Seat"), QStringLiteral("Row %1, seat %2").arg(index / 40).arg(index % 40)},
                {QStringLiteral("Number"), number}};
    }

    std::unique_ptr<app::model::SCDocument> document;
    std::vector<std::shared_ptr<TextElement>> texts;
    std::vector<std::shared_ptr<BarcodeElement>> barcodes;
};

void OutlinesPerRow(benchmark::State& state)
{
    // Static because the library may call the function several times; the elements and fonts are
    // then set up once, and outside the timed loop.
    static Page page;
    AppController::instance().barcodeFactory();
    PageElementsSnapshot snapshot;
    int index = 0;
    for (auto _ : state) {
        // Building the strings of the row is inside the loop and so part of the measured time.
        const RowValues values = page.row(index++);
        // Clearing before the resize gives five new records, so nothing of the previous row is
        // left in them.
        snapshot.clear();
        // Slots 0 and 1 are the texts, 2 to 4 the barcodes in the order in which the constructor
        // added them.
        snapshot.resize(5);
        PageElementsSnapshot::setupTextSnapshot(snapshot[0], *page.texts[0], values);
        PageElementsSnapshot::setupTextSnapshot(snapshot[1], *page.texts[1], values);
        for (int i = 0; i < 3; ++i)
            PageElementsSnapshot::setupBarcodeSnapshot(snapshot[2 + i], *page.barcodes[std::size_t(i)], values);
        benchmark::DoNotOptimize(snapshot.data());
    }
    state.SetItemsProcessed(state.iterations());
}

// One element alone: 0 and 1 the texts, 2 to 4 Code 128, QR Code and EAN-13.
void OneElement(benchmark::State& state)
{
    // A page of its own, separate from the one in OutlinesPerRow.
    static Page page;
    AppController::instance().barcodeFactory();
    const int which = int(state.range(0));
    int index = 0;
    for (auto _ : state) {
        const RowValues values = page.row(index++);
        ElementSnapshot record;
        // Barcode arguments are shifted by the two texts: 3 selects barcodes[1], the QR code.
        if (which < 2)
            PageElementsSnapshot::setupTextSnapshot(record, *page.texts[std::size_t(which)], values);
        else
            PageElementsSnapshot::setupBarcodeSnapshot(record, *page.barcodes[std::size_t(which - 2)], values);
        // Reading the outline's element count gives the loop a result that the optimizer has to
        // keep.
        benchmark::DoNotOptimize(record.outline.elementCount());
    }
}

} // namespace

BENCHMARK(OutlinesPerRow)->Unit(benchmark::kMicrosecond);
// Both ends are included, which gives one run for each of the five elements. A larger argument
// would index past the barcodes.
BENCHMARK(OneElement)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // No callbacks are needed, as the page registers types and fonts itself when a benchmark first
    // uses it, by which time the application object exists.
    return benchsupport::runGuiBenchmarks(argc, argv);
}
