// Writes 10,000 output pages, each placing the same artwork page as a form plus 20 filled
// outlines, to a file and to memory. Run by hand on a Release build:
//   build-release/bench/pdf_writer_bench
// peak_rss_MiB is the process's peak so far; run one case at a time (--benchmark_filter) to see
// each case's own peak.
#include "pdf/ColorSpace.h"
#include "pdf/Color.h"
#include "pdf/IPDFDocument.h"
#include "pdf/IPDFOStream.h"
#include "pdf/Name.h"
#include "pdf/backend/Document.h"
#include "pdf/backend/Library.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>

#include <sys/resource.h>

namespace {

double peakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
}

// STUBCRAFT_BENCH_PAGES changes the page count, to see how memory grows with it.
const int pageCount = qEnvironmentVariableIsSet("STUBCRAFT_BENCH_PAGES")
                          ? qEnvironmentVariableIntValue("STUBCRAFT_BENCH_PAGES")
                          : 10000;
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

void writePages(pdf::IPDFOStream& writer, const std::shared_ptr<pdf::IPDFPage>& page,
                const std::shared_ptr<pdf::Color>& color)
{
    const pdf::RectTemplate<double> media{0, 0, 283.46, 425.2};
    pdf::OStreamPageParams placement;
    placement.page = page;
    placement.targetRect = media;
    placement.sourceRect = media;
    pdf::OStreamPathParams path;
    path.fillRule = 1;
    path.color = color;
    for (int page = 0; page < pageCount; ++page) {
        writer.beginPage(media, pdf::eRotation::Rotate0);
        writer.addPage(placement);
        for (int i = 0; i < pathsPerPage; ++i) {
            const double x = 10 + i * 12;
            path.elements = {{0, x, 20}, {1, x + 10, 20}, {2, x + 10, 30},
                             {3, x + 5, 35}, {3, x, 30}};
            writer.addPath(path);
        }
        writer.endPage();
    }
}

void writeDocument(benchmark::State& state, bool toFile)
{
    auto library = std::make_shared<pdf::backend::Library>();
    auto source = library->loadDocument(artwork(), "artwork.pdf");
    auto cmyk = std::make_shared<pdf::ColorSpace>(pdf::Name::variant("DeviceCMYK"));
    auto color = std::make_shared<pdf::Color>(cmyk, std::vector<float>{0.1f, 0.9f, 0.2f, 0});
    QTemporaryDir dir;
    const std::string target = toFile ? dir.filePath("out.pdf").toStdString() : "MEMORY";

    for (auto _ : state) {
        auto writer = library->createOStream(target);
        writePages(*writer, source->page(0), color);
        auto result = writer->finalizeAndReturnDocument();
        benchmark::DoNotOptimize(result->pageCount());
    }
    state.counters["pages_per_second"] =
        benchmark::Counter(static_cast<double>(pageCount) * state.iterations(),
                           benchmark::Counter::kIsRate);
    state.counters["peak_rss_MiB"] = peakResidentMiB();
}

void pagesOnly(benchmark::State& state)
{
    auto library = std::make_shared<pdf::backend::Library>();
    auto source = library->loadDocument(artwork(), "artwork.pdf");
    auto cmyk = std::make_shared<pdf::ColorSpace>(pdf::Name::variant("DeviceCMYK"));
    auto color = std::make_shared<pdf::Color>(cmyk, std::vector<float>{0.1f, 0.9f, 0.2f, 0});
    for (auto _ : state) {
        auto writer = library->createOStream("MEMORY");
        writePages(*writer, source->page(0), color);
        state.PauseTiming();
        writer.reset();
        state.ResumeTiming();
    }
    state.counters["pages_per_second"] =
        benchmark::Counter(static_cast<double>(pageCount) * state.iterations(),
                           benchmark::Counter::kIsRate);
    state.counters["peak_rss_MiB"] = peakResidentMiB();
}

void WriteToFile(benchmark::State& state)
{
    writeDocument(state, true);
}

void WriteToMemory(benchmark::State& state)
{
    writeDocument(state, false);
}

} // namespace

BENCHMARK(pagesOnly)->Name("PagesWithoutSave")->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(WriteToFile)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(WriteToMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv)
{
    QGuiApplication::setAttribute(Qt::AA_Use96Dpi);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
