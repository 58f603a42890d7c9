// The page editor on an A4 page of vector artwork (about 2,000 filled paths) with 20 elements
// (texts, Code 128, QR codes, an image), the item 1000 px wide at fit: median and 95th
// percentile of a warm repaint (a pan), of the first paint (the artwork page rendered again)
// and of an attribute change (evaluation and repaint). A plain executable:
//
//   editor_bench [samples]      (default 60 warm repaints; a third as many of the others)
#include "app/editor/Item.h"
#include "app/generation/DocumentServices.h"
#include "app/generation/PdfServices.h"
#include "app/model/BarcodeElement.h"
#include "app/model/DocumentModel.h"
#include "app/model/ImageElement.h"
#include "app/model/MetaTypes.h"
#include "app/model/PageTemplate.h"
#include "app/model/SCDocument.h"
#include "app/model/StringTable.h"
#include "app/model/TextElement.h"
#include "app/model/UniVector2.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUndoStack>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using toolbox::paper::universal_t;
namespace units = toolbox::physical::units;

// An A4 page of filled curves and polygons in many colours.
QString writeArtwork(const QString& folder, int paths)
{
    // At 72 dots per inch one painter unit is one point, so the 595 by 842 range of the start
    // points covers the A4 page.
    const QString path = folder + QStringLiteral("/artwork.pdf");
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    QPainter painter(&writer);
    // The fixed seed gives the same sequence of numbers in each run, which keeps the times of
    // different runs comparable.
    QRandomGenerator random(7);
    for (int i = 0; i < paths; ++i) {
        QPainterPath shape;
        const QPointF start(random.bounded(595.0), random.bounded(842.0));
        shape.moveTo(start);
        // Three curves, with control and end points at most 40 points from the start in each
        // direction. A shape that starts near an edge can reach beyond the page.
        for (int k = 0; k < 3; ++k)
            shape.cubicTo(start + QPointF(random.bounded(80.0) - 40, random.bounded(80.0) - 40),
                          start + QPointF(random.bounded(80.0) - 40, random.bounded(80.0) - 40),
                          start + QPointF(random.bounded(80.0) - 40, random.bounded(80.0) - 40));
        shape.closeSubpath();
        painter.fillPath(shape, QColor::fromHsv(random.bounded(360), 120 + random.bounded(135), 200, 255));
    }
    // Finishes the PDF, so the file is complete when the caller opens it.
    painter.end();
    return path;
}

// Returns the bare file name, not the path: the name goes into the Image column of the table, and
// the image element gets the folder separately.
QString writeImage(const QString& folder)
{
    QImage image(600, 400, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    QPainter painter(&image);
    painter.fillRect(100, 100, 400, 200, QColor(240, 200, 40));
    painter.end();
    image.save(folder + QStringLiteral("/photo.jpg"), "JPG", 90);
    return QStringLiteral("photo.jpg");
}

// Coordinates are in points. The element's own position object is changed in place.
void place(app::model::GraphicsElement& element, double x, double y)
{
    element.position()->setX(universal_t(x, units::points));
    element.position()->setY(universal_t(y, units::points));
}

// Both values are in milliseconds.
struct Stats
{
    double median;
    double p95;
};

// Takes a copy because sorting would otherwise change the caller's order. There must be at least
// one sample, as size() - 1 wraps around for an empty list; main takes at least five of each kind.
Stats stats(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) {
        // Picks the nearest sample without interpolating. With 60 samples the median is index 30
        // (29.5 + 0.5) and the 95th percentile index 56 (56.05 + 0.5, cut off). With five samples
        // the 95th percentile is the largest one.
        const std::size_t index = std::min(samples.size() - 1, std::size_t(q * double(samples.size() - 1) + 0.5));
        return samples[index];
    };
    return {at(0.5), at(0.95)};
}

// Wall time on a monotonic clock, so a change of the system time during the work does not distort
// it.
double timeMs(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Expects a list that is not empty, as stats does.
void report(const char* name, const std::vector<double>& samples)
{
    const Stats s = stats(samples);
    std::printf("%-28s n=%3zu  median %8.2f ms  p95 %8.2f ms\n", name, samples.size(), s.median, s.p95);
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the application object, whose constructor loads the platform plugin. A
    // platform already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // atoi gives 0 for text that is no number, which becomes 5 here. The default of 60 leads to 20
    // of the other samples; an argument of 6 would give 2, which is raised to 5.
    const int warmSamples = argc > 1 ? std::max(5, atoi(argv[1])) : 60;
    const int otherSamples = std::max(5, warmSamples / 3);

    app::model::registerMetaTypes();
    installDocumentServices();
    // The PDF library is started before the document exists, since createFromPdf needs it, and
    // shut down after the block that holds the document.
    PdfServices::instance().initLibrary();

    // Outlives the document and the item, which refer to the artwork and the photo in it.
    QTemporaryDir folder;
    const QString artwork = writeArtwork(folder.path(), 2000);
    const QString imageName = writeImage(folder.path());

    auto stack = QSharedPointer<QUndoStack>::create();
    int status = 0;
    {
        // The document lives in its own block so that it, the item and the elements are gone
        // before the PDF library shuts down at the end of main.
        app::model::SCDocument document(stack);
        const auto model = document.documentModel();
        model->createFromPdf(artwork);
        // The first row holds the column names that the setColumn calls below refer to; the other
        // two are records.
        model->table()->setRows({{"Name", "Seat", "Code", "Url", "Image"},
                                 {"Ada Lovelace", "Row 12, seat 7", "TICKET-000123", "https://example.org/t/123", imageName},
                                 {"Grace Hopper", "Row 3, seat 1", "TICKET-000124", "https://example.org/t/124", imageName}});
        const auto page = std::dynamic_pointer_cast<app::model::PageTemplate>(model->pageTemplates()->at(0));
        std::shared_ptr<app::model::TextElement> firstText;
        // Two columns of seven texts, with even indexes on the left showing Name and odd ones on
        // the right showing Seat. The first is at (80, 60) with size 10, the last at (340, 420)
        // with size 23.
        for (int i = 0; i < 14; ++i) {
            auto text = std::dynamic_pointer_cast<app::model::TextElement>(
                document.construct(QStringLiteral("app::model::TextElement")));
            text->setColumn(i % 2 ? QStringLiteral("Seat") : QStringLiteral("Name"));
            text->setFontFamily(QStringLiteral("DejaVu Sans"));
            text->setFontStyle(QStringLiteral("Book"));
            text->setSize(10 + i);
            place(*text, 80 + (i % 2) * 260, 60 + (i / 2) * 60);
            page->append(text);
            // The attribute change further down works on this text.
            if (!firstText)
                firstText = text;
        }
        // Three Code 128 symbols and then two QR codes, 90 points apart, alternating between the
        // heights 520 and 640.
        for (int i = 0; i < 5; ++i) {
            auto code = std::dynamic_pointer_cast<app::model::BarcodeElement>(
                document.construct(QStringLiteral("app::model::BarcodeElement")));
            code->setColumn(i < 3 ? QStringLiteral("Code") : QStringLiteral("Url"));
            code->setSymbology(i < 3 ? app::model::BarcodeElement::Code128 : app::model::BarcodeElement::QRCode);
            place(*code, 100 + i * 90, 520 + (i % 2) * 120);
            page->append(code);
        }
        auto image = std::dynamic_pointer_cast<app::model::ImageElement>(
            document.construct(QStringLiteral("app::model::ImageElement")));
        image->setColumn(QStringLiteral("Image"));
        image->setFolder(folder.path());
        image->setHasSize(true);
        image->elementSize()->setX(universal_t(150, units::points));
        image->elementSize()->setY(universal_t(100, units::points));
        image->setFit(app::model::ImageElement::FitProportional);
        place(*image, 420, 740);
        // The twentieth element, after 14 texts and five barcodes.
        page->append(image);

        // The item at fit: 1000 px wide, the page with its margins.
        const double height = 1000.0 * (842 + 198.4255) / (595 + 56.693);
        app::editor::Item item;
        // The height comes to about 1596.5 and is rounded up to 1597, so the page with its margins
        // is not cut off at the bottom.
        item.setSize(QSizeF(1000, std::ceil(height)));
        item.setReady(true);
        item.setModel(model.get());
        // Needs the size and the model set above. Posted events are then processed so that work
        // waiting in the queue is done before the snapshot is read and the first paint is timed.
        item.zoomToFit();
        QCoreApplication::processEvents();
        std::printf("page %d elements, %d records with problems, zoom %.4f\n", int(item.snapshot().size()),
                    int(std::count_if(item.snapshot().begin(), item.snapshot().end(),
                                       [](const app::editor::ElementSnapshot& r) { return !r.problems.isEmpty(); })),
                    item.zoom());

        // One frame serves all paints, so allocating it is in none of the times. The premultiplied
        // format suits Qt's raster painting.
        QImage frame(int(item.width()), int(item.height()), QImage::Format_ARGB32_Premultiplied);
        const auto paint = [&] {
            QPainter painter(&frame);
            item.paint(&painter);
        };

        // The process's first paint also loads fonts and starts the barcode and image paths.
        const double cold = timeMs(paint);
        std::vector<double> first;
        // The cached page is dropped outside the timed call, so each sample holds the new
        // rendering but not the release.
        for (int i = 0; i < otherSamples; ++i) {
            page->releaseCachedPage();
            first.push_back(timeMs(paint));
        }
        std::vector<double> warm;
        for (int i = 0; i < warmSamples; ++i)
            warm.push_back(timeMs([&] {
                // Moves 3 px left and then 3 px right, so the view never drifts more than 3 px
                // from where it was fitted, however many samples are taken. The cached page is not
                // released here, unlike in the loop above.
                item.moveBy(i % 2 ? 3 : -3, 0);
                paint();
            }));
        int evaluations = 0;
        // Connected only now, so signals from the setup and the earlier paints are not counted.
        QObject::connect(&item, &app::editor::Item::elementsChanged, [&] { ++evaluations; });
        std::vector<double> change;
        for (int i = 0; i < otherSamples; ++i)
            change.push_back(timeMs([&] {
                // Alternates between 13 and 12, starting from size 10, so every step is a real
                // change. Processing the events is part of the timed work, because whatever the
                // change has posted must run before the repaint can show it.
                firstText->setSize(i % 2 ? 12 : 13);
                QCoreApplication::processEvents();
                paint();
            }));
        std::printf("%-28s %8.2f ms\n", "first paint of the process", cold);
        report("first paint", first);
        report("warm repaint (pan)", warm);
        report("attribute change", change);
        // Exactly one elementsChanged signal is expected for each change. Fewer would mean that
        // samples timed a repaint without a new evaluation, more that work was repeated; either
        // way the figures are not comparable and the exit code becomes 1.
        if (evaluations != otherSamples) {
            std::printf("expected %d evaluations, saw %d\n", otherSamples, evaluations);
            status = 1;
        }
        frame.save(folder.path() + QStringLiteral("/frame.png"));
        if (frame.isNull())
            status = 1;
    }
    PdfServices::instance().shutdown();
    return status;
}
