// Encodes and draws 10,000 Code 128 symbols of 12-character data on a recording canvas, as the
// generation of numbered tickets does. Run by hand on a Release build:
//   build/release/bench/barcodes_code128_bench
// items_per_second is symbols per second on one core (target: at least 20,000).
#include "barcodes/GeneratorsFactory.h"
#include "barcodes/ICodeSet.h"
#include "barcodes/IGenerator.h"
#include "barcodes/IMainText.h"

#include "tests/barcodes/common/FixedMeasurement.h"
#include "tests/barcodes/common/RecordingCanvas.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kSymbols = 10000;

// code set index: 0 Auto (libzint), 2 the own encoder's set B.
void encodeAndDraw(benchmark::State& state)
{
    const BarcodesLib::GeneratorsFactory factory;
    const std::shared_ptr<BarcodesLib::IGenerator> generator = factory.create("code-128");
    dynamic_cast<BarcodesLib::ICodeSet&>(*generator).setCodeSet(static_cast<int>(state.range(0)));
    auto& data = dynamic_cast<BarcodesLib::IMainText&>(*generator);
    const barcodestest::FixedMeasurement measurement;
    char text[16];
    for (auto _ : state) {
        size_t rects = 0;
        for (int i = 0; i < kSymbols; ++i) {
            std::snprintf(text, sizeof text, "TICKET%06d", i);  // 12 characters
            data.setMainText(text);
            barcodestest::RecordingCanvas canvas;
            generator->draw(&canvas, &measurement, {0, 0});
            rects += canvas.rects.size();
        }
        benchmark::DoNotOptimize(rects);
    }
    state.SetItemsProcessed(state.iterations() * kSymbols);
}

} // namespace

BENCHMARK(encodeAndDraw)->Arg(0)->Arg(2)->ArgNames({"codeSet"})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
