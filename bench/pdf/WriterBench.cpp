// Writes output pages, each placing the same artwork page as a form plus 20 filled outlines, to
// a file and to memory, with the outlines in a CMYK colour or in two spot colours, for 10,000
// and 100,000 pages. Run by hand on a Release build, one case per process so that
// peak_rss_MiB is that case's own peak:
//   build/release/bench/pdf_writer_bench --benchmark_filter='WriteToFile/spot:1/pages:100000'
// bytes_per_page is the size of the written file divided by the page count. ModuleRectangles
// writes pages of barcode modules only (a 25 x 25 matrix symbol in row runs and 35 bars), what
// every ticket's symbols cost the page writer.
#include "pdf/Color.h"
#include "pdf/ColorSpace.h"
#include "pdf/ColorUtility.h"
#include "pdf/IPDFDocument.h"
#include "pdf/IPDFOStream.h"
#include "pdf/Name.h"
#include "pdf/backend/Document.h"
#include "pdf/backend/Library.h"

#include "bench/BenchSupport.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>
#include <random>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr int pathsPerPage = 20;

QByteArray artwork()
{
    QPDF pdf;
    pdf.emptyPDF();
    std::string content;
    for (int i = 0; i < 50; ++i)
        content += "0." + std::to_string(i % 10) + " 0.2 0.4 rg " + std::to_string(i * 5) +
                   " 10 40 80 re f\n";
    QPDFObjectHandle page = QPDFObjectHandle::parse(
        "<< /Type /Page /MediaBox [0 0 283.46 425.2] /Resources << >> >>");
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
    pdf.addPage(pdf.makeIndirectObject(page), false);
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()),
                      static_cast<int>(buffer->getSize()));
}

// The colours of the outlines: one CMYK colour, or two spot colours over CMYK alternates, made
// once as the model's colours are.
std::vector<std::shared_ptr<pdf::Color>> outlineColors(bool spot)
{
    if (!spot) {
        auto cmyk = std::make_shared<pdf::ColorSpace>(pdf::Name::variant("DeviceCMYK"));
        return {std::make_shared<pdf::Color>(cmyk, std::vector<float>{0.1f, 0.9f, 0.2f, 0})};
    }
    return {pdf::ColorUtility::fromSeparationColor("Gold", pdf::ColorUtility::fromCMYK(0, 0.2f, 0.8f, 0), 1),
            pdf::ColorUtility::fromSeparationColor("Silver", pdf::ColorUtility::fromCMYK(0, 0, 0, 0.3f), 0.7f)};
}

void writePages(pdf::IPDFOStream& writer, const std::shared_ptr<pdf::IPDFPage>& page,
                const std::vector<std::shared_ptr<pdf::Color>>& colors, int pageCount)
{
    const pdf::RectTemplate<double> media{0, 0, 283.46, 425.2};
    pdf::OStreamPageParams placement;
    placement.page = page;
    placement.targetRect = media;
    placement.sourceRect = media;
    pdf::OStreamPathParams path;
    path.fillRule = 1;
    for (int page = 0; page < pageCount; ++page) {
        writer.beginPage(media, pdf::eRotation::Rotate0);
        writer.addPage(placement);
        for (int i = 0; i < pathsPerPage; ++i) {
            const double x = 10 + i * 12;
            path.color = colors[static_cast<std::size_t>(i) % colors.size()];
            path.elements = {{0, x, 20}, {1, x + 10, 20}, {2, x + 10, 30},
                             {3, x + 5, 35}, {3, x, 30}};
            writer.addPath(path);
        }
        writer.endPage();
    }
}

void writeDocument(benchmark::State& state, bool toFile)
{
    const bool spot = state.range(0) != 0;
    const int pageCount = static_cast<int>(state.range(1));
    auto library = std::make_shared<pdf::backend::Library>();
    auto source = library->loadDocument(artwork(), "artwork.pdf");
    const auto colors = outlineColors(spot);
    QTemporaryDir dir;
    const QString file = dir.filePath("out.pdf");
    const std::string target = toFile ? file.toStdString() : "MEMORY";

    for (auto _ : state) {
        auto writer = library->createOStream(target);
        writePages(*writer, source->page(0), colors, pageCount);
        auto result = writer->finalizeAndReturnDocument();
        benchmark::DoNotOptimize(result->pageCount());
    }
    state.counters["pages_per_second"] =
        benchmark::Counter(static_cast<double>(pageCount) * state.iterations(),
                           benchmark::Counter::kIsRate);
    state.counters["peak_rss_MiB"] = benchsupport::peakResidentMiB();
    if (toFile)
        state.counters["bytes_per_page"] =
            static_cast<double>(QFileInfo(file).size()) / pageCount;
}

void pagesOnly(benchmark::State& state)
{
    const bool spot = state.range(0) != 0;
    const int pageCount = static_cast<int>(state.range(1));
    auto library = std::make_shared<pdf::backend::Library>();
    auto source = library->loadDocument(artwork(), "artwork.pdf");
    const auto colors = outlineColors(spot);
    for (auto _ : state) {
        auto writer = library->createOStream("MEMORY");
        writePages(*writer, source->page(0), colors, pageCount);
        state.PauseTiming();
        writer.reset();
        state.ResumeTiming();
    }
    state.counters["pages_per_second"] =
        benchmark::Counter(static_cast<double>(pageCount) * state.iterations(),
                           benchmark::Counter::kIsRate);
    state.counters["peak_rss_MiB"] = benchsupport::peakResidentMiB();
}

void WriteToFile(benchmark::State& state)
{
    writeDocument(state, true);
}

void WriteToMemory(benchmark::State& state)
{
    writeDocument(state, false);
}

// Symbols as the barcode library hands them over: a matrix symbol's dark modules joined into runs
// along each row, a linear symbol's bars standing one module wide or more.
std::vector<pdf::OStreamRectsParams> symbolsOfPage(std::mt19937& random)
{
    pdf::OStreamRectsParams matrix;
    matrix.color = std::make_shared<pdf::Color>(
        std::make_shared<pdf::ColorSpace>(pdf::Name::variant("DeviceGray")), std::vector<float>{0});
    matrix.transform = {2.7, 0, 0, -2.7, 300, 130};
    for (int y = 0; y < 25; ++y) {
        for (int x = 0; x < 25;) {
            int run = 0;
            while (x + run < 25 && random() % 2)
                ++run;
            if (run > 0)
                matrix.rects.push_back({double(x), double(y), double(run), 1});
            x += run + 1;
        }
    }
    pdf::OStreamRectsParams bars = matrix;
    bars.rects.clear();
    bars.transform = {0.36, 0, 0, -0.36, 90, 117};
    for (int i = 0, x = 0; i < 35; ++i) {
        const int width = 1 + int(random() % 4);
        bars.rects.push_back({double(x), 0, double(width), 78.74016});
        x += width + 1 + int(random() % 3);
    }
    return {matrix, bars};
}

void ModuleRectangles(benchmark::State& state)
{
    auto library = std::make_shared<pdf::backend::Library>();
    std::mt19937 random(11);
    std::vector<std::vector<pdf::OStreamRectsParams>> pages;
    for (int i = 0; i < 64; ++i)
        pages.push_back(symbolsOfPage(random));
    const pdf::RectTemplate<double> media{0, 0, 400, 200};
    auto writer = library->createOStream("MEMORY");
    std::size_t n = 0;
    for (auto _ : state) {
        writer->beginPage(media, pdf::eRotation::Rotate0);
        for (const pdf::OStreamRectsParams& symbol : pages[n++ % pages.size()])
            writer->addRects(symbol);
        writer->endPage();
    }
    state.counters["pages_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void cases(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"spot", "pages"})
        ->ArgsProduct({{0, 1}, {10000, 100000}})
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
}

} // namespace

BENCHMARK(pagesOnly)->Name("PagesWithoutSave")->Apply(cases);
BENCHMARK(WriteToFile)->Apply(cases);
BENCHMARK(WriteToMemory)->Apply(cases);
BENCHMARK(ModuleRectangles)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QGuiApplication::setAttribute(Qt::AA_Use96Dpi);
    return benchsupport::runGuiBenchmarks(argc, argv);
}
