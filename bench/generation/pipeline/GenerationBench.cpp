// The ticket job end to end: CSV import, preflight, generation to a file and a 2 x 5 N-up run,
// with wall time and peak memory per phase. A plain executable (not Google Benchmark) so that
// the same job runs on given files:
//
//   generation_bench                       the bench job (STUBCRAFT_BENCH_ROWS rows, 10,000)
//   generation_bench --artwork ART.pdf --csv DATA.csv --out OUT.pdf
//
// Environment: STUBCRAFT_BENCH_ROWS (rows of the bench job), STUBCRAFT_BENCH_TEXTS_ONLY=1 (the
// two texts alone), STUBCRAFT_BENCH_KEEP=folder (keeps the outputs of the bench job),
// STUBCRAFT_BENCH_THREADS (evaluation threads instead of the default).
//
// Given files: a UTF-8 CSV with a header; columns "name" and "seat" become the two texts,
// "serial" the Code 128 and the QR code, "code" the EAN-13; one 400 x 200 pt template over the
// artwork's first page. Exit code 0 only when the PDF is written.
#include "bench/Phases.h"

#include "app/data/ImporterCSV.h"
#include "app/generation/DocumentServices.h"
#include "app/generation/GenerationPipeline.h"
#include "app/generation/PageElementsSnapshot.h"
#include "app/generation/PdfServices.h"
#include "app/generation/Preflight.h"
#include "app/generation/Streamer.h"
#include "app/generation/ProblemList.h"
#include "app/model/BarcodeElement.h"
#include "app/model/DocumentModel.h"
#include "app/model/ExportOptions.h"
#include "app/model/MetaTypes.h"
#include "app/model/PageTemplate.h"
#include "app/model/SCDocument.h"
#include "app/model/StringTable.h"
#include "app/model/TextElement.h"
#include "app/runtime/AppController.h"
#include "app/runtime/Application.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUndoStack>

#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

using app::model::BarcodeElement;
using app::model::GraphicsElement;
using app::model::TextElement;
using Clock = std::chrono::steady_clock;
using toolbox::paper::universal_t;

using benchsupport::Phase;
using benchsupport::peakRssKiB;
using benchsupport::processPeakKiB;
using benchsupport::rssKiB;

void writeArtwork(const QString& path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QSizeF(400, 200), QPageSize::Point));
    writer.setPageMargins(QMarginsF());
    writer.setResolution(72);
    QPainter painter(&writer);
    painter.fillRect(QRectF(0, 0, 400, 200), QColor(250, 240, 220));
    painter.setPen(QPen(QColor(120, 20, 20), 3));
    painter.drawRoundedRect(QRectF(6, 6, 388, 188), 12, 12);
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.drawLine(QPointF(280, 10), QPointF(280, 190));
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 8 : 20;
        const double a = i * M_PI / 5;
        const QPointF p(240 + r * std::sin(a), 40 - r * std::cos(a));
        i ? star.lineTo(p) : star.moveTo(p);
    }
    painter.fillPath(star, QColor(200, 160, 0));
}

// An EAN-13 of 12 data digits with its check digit.
QString ean13(long long number)
{
    QString digits = QStringLiteral("%1").arg(400000000000LL + number % 100000000000LL, 12, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (digits[i].unicode() - '0') * (i % 2 ? 3 : 1);
    return digits + QChar('0' + (10 - sum % 10) % 10);
}

void writeCsv(const QString& path, int rows)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << "name,seat,serial,code\n";
    for (int i = 0; i < rows; ++i) {
        // 20 to 40 characters.
        const QString serial = QStringLiteral("TCK-2026-%1-%2")
                                   .arg(i, 7, 10, QLatin1Char('0'))
                                   .arg(QStringLiteral("XYZ0123456789ABCDEFGHIJKL").left(4 + i % 21));
        out << "\"Ticket holder " << i << "\",\"Row " << i / 40 << ", seat " << i % 40 << "\"," << serial << ','
            << ean13(i) << '\n';
    }
}

void place(GraphicsElement& element, double x, double y)
{
    element.position()->setX(universal_t(x, toolbox::physical::units::points));
    element.position()->setY(universal_t(y, toolbox::physical::units::points));
}

// The ticket: two texts left, Code 128 below them, the QR code on the stub, the EAN-13 at the
// bottom left. Everything stays inside the border, clear of the star and the perforation, and
// symbols keep at least ten modules of the EAN-13 (about 9.4 pt) of quiet zone between them, so
// that decoders read each symbol alone.
void addElements(app::model::SCDocument& document, app::model::PageTemplate& page)
{
    const struct
    {
        const char* column;
        double x;
        double y;
        double size;
    } texts[] = {{"name", 120, 40, 14}, {"seat", 120, 68, 11}};
    for (const auto& t : texts) {
        auto text = std::dynamic_pointer_cast<TextElement>(document.construct(QStringLiteral("app::model::TextElement")));
        text->setColumn(QLatin1String(t.column));
        text->setFontFamily(QStringLiteral("DejaVu Sans"));
        text->setFontStyle(QStringLiteral("Book"));
        text->setSize(t.size);
        place(*text, t.x, t.y);
        page.append(text);
    }
    const struct
    {
        BarcodeElement::Symbology symbology;
        const char* column;
        double x;
        double y;
        double scale;
    } barcodes[] = {{BarcodeElement::Code128, "serial", 140, 97, 0.5},
                    {BarcodeElement::QRCode, "serial", 340, 100, 1},
                    {BarcodeElement::EAN13, "code", 140, 157, 1}};
    // STUBCRAFT_BENCH_TEXTS_ONLY=1 leaves the symbols out: what the pipeline costs without the
    // barcode library.
    if (qEnvironmentVariableIntValue("STUBCRAFT_BENCH_TEXTS_ONLY") == 1)
        return;
    for (const auto& b : barcodes) {
        auto barcode =
            std::dynamic_pointer_cast<BarcodeElement>(document.construct(QStringLiteral("app::model::BarcodeElement")));
        barcode->setColumn(QLatin1String(b.column));
        barcode->setSymbology(b.symbology);
        barcode->setScale(b.scale);
        place(*barcode, b.x, b.y);
        page.append(barcode);
    }
}

struct Job
{
    Job(const QString& artwork)
    {
        document = std::make_unique<app::model::SCDocument>(QSharedPointer<QUndoStack>::create());
        model = document->documentModel();
        model->createFromPdf(artwork);
        page = std::dynamic_pointer_cast<app::model::PageTemplate>(model->pageTemplates()->at(0));
        addElements(*document, *page);
    }

    bool import(const QString& csv)
    {
        app::data::ImporterCSV importer;
        if (!importer.openFile(csv) || !importer.table())
            return false;
        return importer.pushDataIntoModel(model.get());
    }

    // 0 when the PDF is saved, else -1.
    int generate(const QString& out, std::shared_ptr<app::editor::ProblemList> problems = nullptr)
    {
        if (!problems)
            problems = std::make_shared<app::editor::ProblemList>();
        try {
            if (generatePdf(PdfServices::instance(), out, model, problems, nullptr) != GenerationOutcome::Saved)
                return -1;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "generation failed: %s\n", e.what());
            return -1;
        }
        return 0;
    }

    std::unique_ptr<app::model::SCDocument> document;
    std::shared_ptr<app::model::DocumentModel> model;
    std::shared_ptr<app::model::PageTemplate> page;
};

// Each element's place on the page for `row`, and whether the layout holds: symbols at least ten
// EAN-13 modules apart, everything inside the border and clear of the star and the perforation.
void checkLayout(Job& job, int row)
{
    app::editor::PageElementsSnapshot snapshot;
    app::editor::PageElementsSnapshot::setup(snapshot, job.page, job.model->table(), row);
    const double quietZone = 10 * 0.33 * 72 / 25.4; // ten modules of 0.33 mm
    const QRectF inside(10, 10, 380, 180);
    const QRectF star(220, 20, 40, 40);
    QVector<QRectF> rects;
    bool holds = true;
    for (int i = 0; i < snapshot.size(); ++i) {
        const QRectF r = app::editor::elementOffsetTransform(snapshot[i]).mapRect(snapshot[i].content);
        rects << r;
        std::printf("  element %d at (%.1f, %.1f) - (%.1f, %.1f)\n", i, r.left(), r.top(), r.right(), r.bottom());
        const bool stub = r.left() > 280;
        holds = holds && inside.contains(r) && !r.intersects(star) && (stub || r.right() < 280);
    }
    for (int i = 0; i < rects.size(); ++i)
        for (int j = i + 1; j < rects.size(); ++j)
            if (snapshot[i].kind == app::editor::ElementSnapshot::Barcode
                && snapshot[j].kind == app::editor::ElementSnapshot::Barcode)
                holds = holds && !rects[i].adjusted(-quietZone, -quietZone, quietZone, quietZone).intersects(rects[j]);
    std::printf("  layout of row %d: %s\n", row, holds ? "symbols apart, all inside the artwork's free area"
                                                       : "ELEMENTS OVERLAP OR LEAVE THE FREE AREA");
}

void printProblems(const char* what, const app::editor::ProblemList& problems)
{
    std::printf("  %s: %d problems\n", what, problems.rowCount());
    QStringList seen;
    for (int i = 0; i < problems.rowCount() && seen.size() < 3; ++i) {
        const QModelIndex index = problems.index(i);
        const QString text = problems.data(index, app::editor::ProblemList::ColumnRole).toString() + ": "
                             + problems.data(index, app::editor::ProblemList::ProblemRole).toString();
        if (!seen.contains(text)) {
            seen << text;
            std::printf("    e.g. row %d: %s\n", problems.data(index, app::editor::ProblemList::RowRole).toInt(),
                        qPrintable(text));
        }
    }
}

// The share of one row's evaluation spent in the barcode steps (which encode under the barcode
// library's process-wide lock), over `rows` rows.
void measureBarcodeShare(Job& job, int rows)
{
    const auto table = job.model->table();
    app::editor::PageElementsSnapshot snapshot;
    double barcodeSeconds = 0;
    const auto start = Clock::now();
    for (int row = 0; row < rows; ++row) {
        app::editor::PageElementsSnapshot::setup(snapshot, job.page, table, row);
    }
    const double total = std::chrono::duration<double>(Clock::now() - start).count();
    app::editor::RowValues values;
    const QStringList names = table->columns()->strings();
    std::vector<std::shared_ptr<BarcodeElement>> barcodes;
    for (int i = 0; i < job.page->count(); ++i)
        if (auto barcode = std::dynamic_pointer_cast<BarcodeElement>(job.page->at(i)))
            barcodes.push_back(barcode);
    for (int row = 0; row < rows; ++row) {
        const QStringList cells = table->row(row)->strings();
        for (int c = 0; c < names.size(); ++c)
            values.insert(names[c], cells.value(c));
        const auto t0 = Clock::now();
        for (const auto& barcode : barcodes) {
            app::editor::ElementSnapshot record;
            app::editor::PageElementsSnapshot::setupBarcodeSnapshot(record, *barcode, values);
        }
        barcodeSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    std::printf("evaluation of %d rows          %10.1f ms   (%.1f us per row), barcodes %.1f ms = %.0f%%\n", rows,
                total * 1000, total * 1e6 / rows, barcodeSeconds * 1000, 100 * barcodeSeconds / total);
}

int runGivenFiles(const QString& artwork, const QString& csv, const QString& out)
{
    Job job(artwork);
    {
        Phase phase("CSV import");
        if (!job.import(csv)) {
            std::fprintf(stderr, "cannot import %s\n", qPrintable(csv));
            return 1;
        }
    }
    auto problems = std::make_shared<app::editor::ProblemList>();
    {
        Phase phase("generatePdf");
        if (job.generate(out, problems) != 0)
            return 1;
    }
    printProblems("generation", *problems);
    return QFileInfo::exists(out) ? 0 : 1;
}

int runBenchJob()
{
    const int rows = qEnvironmentVariableIsSet("STUBCRAFT_BENCH_ROWS") ? qEnvironmentVariableIntValue("STUBCRAFT_BENCH_ROWS")
                                                                       : 10000;
    QTemporaryDir dir;
    const QString artwork = dir.filePath("ticket.pdf");
    const QString csv = dir.filePath("tickets.csv");
    const QString out = dir.filePath("tickets-out.pdf");
    writeArtwork(artwork);
    writeCsv(csv, rows);
    std::printf("ticket job: %d rows, artwork %lld bytes, CSV %lld bytes, start RSS %.1f MiB\n", rows,
                QFileInfo(artwork).size(), QFileInfo(csv).size(), rssKiB() / 1024.0);

    Job job(artwork);
    // The run's figures start with the elements' one-time costs paid (fonts, generators).
    {
        Phase phase("warm-up (1 row)");
        const QString one = dir.filePath("one.csv");
        writeCsv(one, 1);
        job.import(one);
        job.generate(dir.filePath("one.pdf"));
    }
    const double oneRowBytes = double(QFileInfo(dir.filePath("one.pdf")).size());
    malloc_trim(0);
    const long warmRss = rssKiB();

    double importSeconds = 0;
    double generateSeconds = 0;
    {
        Phase phase("CSV import");
        if (!job.import(csv))
            return 1;
        importSeconds = phase.seconds();
    }
    const auto table = job.model->table();
    // A row with the longest serial of the job.
    int longest = rows - 1;
    while (longest > 0 && longest % 21 != 20)
        --longest;
    checkLayout(job, longest);
    {
        // What the table itself keeps once the importer and its copy are gone.
        const long before = rssKiB();
        malloc_trim(0);
        const double cells = double(table->count()) * table->columns()->count();
        std::printf("  table: %d rows x %d columns, RSS %.1f MiB (%.1f MiB after trimming the heap), %.0f bytes "
                    "per cell over the warm-up\n",
                    table->count(), table->columns()->count(), before / 1024.0, rssKiB() / 1024.0,
                    (rssKiB() - warmRss) * 1024.0 / cells);
    }
    {
        Phase phase("preflight");
        app::editor::ProblemList problems;
        app::editor::preflightDocument(job.model, problems);
        printProblems("preflight", problems);
    }
    auto problems = std::make_shared<app::editor::ProblemList>();
    // Each generation starts from what the job keeps, so that its peak over its start is what the
    // generation itself holds.
    malloc_trim(0);
    {
        Phase phase("generatePdf (file)");
        if (job.generate(out, problems) != 0)
            return 1;
        generateSeconds = phase.seconds();
    }
    printProblems("generation", *problems);
    const double bytes = double(QFileInfo(out).size());
    std::printf("output %.0f bytes, %.0f bytes per page beyond the artwork (one-row file %.0f bytes)\n", bytes,
                rows > 1 ? (bytes - oneRowBytes) / (rows - 1) : 0.0, oneRowBytes);
    std::printf("import + generation          %10.1f ms\n", (importSeconds + generateSeconds) * 1000);

    {
        auto options = job.model->exportOptions();
        options->setMultipleCopies(true);
        options->setColumns(2);
        options->setRows(5);
        malloc_trim(0);
        Phase phase("generatePdf (N-up 2 x 5)");
        if (job.generate(dir.filePath("tickets-nup.pdf")) != 0)
            return 1;
        options->setMultipleCopies(false);
    }
    std::printf("  N-up output %lld bytes\n", QFileInfo(dir.filePath("tickets-nup.pdf")).size());
    // STUBCRAFT_BENCH_KEEP=folder keeps the two outputs for a look.
    const QString keep = qEnvironmentVariable("STUBCRAFT_BENCH_KEEP");
    if (!keep.isEmpty())
        for (const char* name : {"tickets-out.pdf", "tickets-nup.pdf"}) {
            QFile::remove(keep + QLatin1Char('/') + QLatin1String(name));
            QFile::copy(dir.filePath(QLatin1String(name)), keep + QLatin1Char('/') + QLatin1String(name));
        }
    {
        Phase phase("barcode share");
        measureBarcodeShare(job, std::min(rows, 2000));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    app::model::registerMetaTypes();
    installDocumentServices();
    PdfServices::instance().initLibrary();
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    registerApplicationFonts();
    AppController::instance().barcodeFactory();
    if (qEnvironmentVariableIsSet("STUBCRAFT_BENCH_THREADS"))
        PdfServices::instance().streamer()->setEvaluationThreads(qEnvironmentVariableIntValue("STUBCRAFT_BENCH_THREADS"));
    std::printf("evaluation threads: %d\n", PdfServices::instance().streamer()->evaluationThreads());

    QString artwork;
    QString csv;
    QString out;
    const QStringList args = application.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--artwork"))
            artwork = args[i + 1];
        else if (args[i] == QLatin1String("--csv"))
            csv = args[i + 1];
        else if (args[i] == QLatin1String("--out"))
            out = args[i + 1];
    }
    int code = 0;
    if (!artwork.isEmpty() || !csv.isEmpty() || !out.isEmpty()) {
        if (artwork.isEmpty() || csv.isEmpty() || out.isEmpty()) {
            std::fprintf(stderr, "usage: generation_bench [--artwork ART.pdf --csv DATA.csv --out OUT.pdf]\n");
            code = 2;
        } else {
            try {
                code = runGivenFiles(artwork, csv, out);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s\n", e.what());
                code = 1;
            }
        }
    } else {
        code = runBenchJob();
    }
    std::printf("peak RSS of the process %.1f MiB\n", std::max(processPeakKiB, peakRssKiB()) / 1024.0);
    PdfServices::instance().shutdown();
    return code;
}
