// Encodes and draws 10,000 QR Code symbols of 12-character data on a recording canvas, the way
// generation draws a numbered ticket's barcode. Run by hand on a Release build:
//   build/release/bench/barcodes_qr_bench
// The symbols_per_second counter is the figure to compare with the target of 5,000 on one core.
#include "barcodes/generators/QRGenerator.h"

#include "tests/barcodes/common/RecordingCanvas.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kSymbols = 10000;

// "TICKET" and a six-digit number: 12 characters, different for every symbol.
std::string ticketData(int number)
{
    char text[16];
    std::snprintf(text, sizeof text, "TICKET%06d", number);
    return text;
}

// Argument 1: Validate encodes once more before each draw, as the element evaluation does.
void encodeAndDraw(benchmark::State& state)
{
    const bool validate = state.range(0) != 0;
    BarcodesLib::QRGenerator generator;
    size_t rects = 0;
    for (auto _ : state) {
        for (int i = 0; i < kSymbols; ++i) {
            generator.setMainText(ticketData(i));
            if (validate && generator.Validate() != 0)
                state.SkipWithError("12-character data did not validate");
            barcodestest::RecordingCanvas canvas;
            generator.draw(&canvas, nullptr, {0, 0});
            rects += canvas.rects.size();
        }
    }
    benchmark::DoNotOptimize(rects);
    state.counters["symbols_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSymbols, benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(encodeAndDraw)->ArgName("validate")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
