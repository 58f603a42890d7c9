#pragma once

#include <QByteArray>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <functional>

// What the benchmark executables share: the peak memory figure and a main that runs the
// registered benchmarks inside a GUI application (fonts and images need one).
namespace benchsupport {

// The process's peak resident size so far, in MiB (ru_maxrss is in KiB on Linux).
inline double peakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Runs the benchmarks on the offscreen platform unless QT_QPA_PLATFORM names another. `prepare`
// runs once the application exists, `finish` after the last benchmark.
inline int runGuiBenchmarks(int argc, char** argv, const std::function<void()>& prepare = {},
                            const std::function<void()>& finish = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (prepare)
        prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (finish)
        finish();
    return 0;
}

} // namespace benchsupport
