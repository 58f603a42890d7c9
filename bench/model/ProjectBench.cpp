// Saves a project holding a table of 200,000 rows of 10 columns of 20-character cells and opens
// it again, as the project commands do; reports the file size and the peak memory. Run by hand
// on a Release build:
//   build/rel/bench/model_project_bench
// STUBCRAFT_BENCH_ROWS changes the row count. With STUBCRAFT_BENCH_FILE the save keeps its file
// there and the open reads that file, so a run of the open alone shows its own peak memory:
//   STUBCRAFT_BENCH_FILE=/tmp/t.stubcraft model_project_bench --benchmark_filter=Save
//   STUBCRAFT_BENCH_FILE=/tmp/t.stubcraft model_project_bench --benchmark_filter=Open
#include "app/model/DocumentModel.h"
#include "app/model/MetaTypes.h"
#include "app/model/ProjectFile.h"
#include "app/model/SCDocument.h"
#include "app/model/StringTable.h"
#include "app/model/serializer/XmlPackage.h"

#include "bench/BenchSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUndoStack>

#include <benchmark/benchmark.h>

namespace {

const int rowCount = qEnvironmentVariableIsSet("STUBCRAFT_BENCH_ROWS") ? qEnvironmentVariableIntValue("STUBCRAFT_BENCH_ROWS")
                                                                        : 200000;

QList<QStringList> table()
{
    QList<QStringList> rows;
    rows.reserve(rowCount + 1);
    QStringList names;
    for (int c = 0; c < 10; ++c)
        names << QStringLiteral("Column %1").arg(c);
    rows << names;
    for (int r = 0; r < rowCount; ++r) {
        QStringList row;
        for (int c = 0; c < 10; ++c)
            row << QStringLiteral("r%1c%2").arg(r, 8, 10, QLatin1Char('0')).arg(c).leftJustified(20, QLatin1Char('.'));
        rows << row;
    }
    return rows;
}

std::unique_ptr<app::model::SCDocument> newDocument()
{
    return std::make_unique<app::model::SCDocument>(QSharedPointer<QUndoStack>::create());
}

// The file named by STUBCRAFT_BENCH_FILE, or `name` in `dir`.
QString benchFile(const QTemporaryDir& dir, const QString& name)
{
    const QString kept = qEnvironmentVariable("STUBCRAFT_BENCH_FILE");
    return kept.isEmpty() ? dir.filePath(name) : kept;
}

void BM_SaveTable(benchmark::State& state)
{
    QTemporaryDir dir;
    auto document = newDocument();
    document->documentModel()->table()->setRows(table());
    const QString path = benchFile(dir, QStringLiteral("table.stubcraft"));
    for (auto _ : state)
        app::model::saveProject(*document, path);
    state.counters["file_MiB"] = double(QFileInfo(path).size()) / (1 << 20);
    state.counters["peak_MiB"] = benchsupport::peakResidentMiB();
}

void BM_OpenTable(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = benchFile(dir, QStringLiteral("table.stubcraft"));
    if (!QFileInfo::exists(path)) {
        auto document = newDocument();
        document->documentModel()->table()->setRows(table());
        app::model::saveProject(*document, path);
    }
    for (auto _ : state) {
        auto document = newDocument();
        app::model::loadProject(*document, path);
        benchmark::DoNotOptimize(document->documentModel()->table()->count());
    }
    state.counters["peak_MiB"] = benchsupport::peakResidentMiB();
}

// The package read into the document map alone, without building the models.
void BM_ReadTableMap(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = benchFile(dir, QStringLiteral("table.stubcraft"));
    auto document = newDocument();
    if (!QFileInfo::exists(path)) {
        document->documentModel()->table()->setRows(table());
        app::model::saveProject(*document, path);
        document->reset(true);
    }
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        app::model::serializer::XmlPackage package(document->versionHandler());
        benchmark::DoNotOptimize(package.deserialize(&file).size());
    }
    state.counters["peak_MiB"] = benchsupport::peakResidentMiB();
}

} // namespace

BENCHMARK(BM_ReadTableMap)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_SaveTable)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_OpenTable)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv)
{
    return benchsupport::runGuiBenchmarks(argc, argv, [] { app::model::registerMetaTypes(); });
}
