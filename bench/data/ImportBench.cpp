// Imports 100,000 rows of six columns from a CSV file and from an XLSX sheet (numbers with
// formats, dates, shared strings), through the importer's preview table as the user interface
// reads it; the rows alone, without the table; and formats numbers alone. Run by hand on a Release build:
//   build/release/bench/data_import_bench
// STUBCRAFT_BENCH_ROWS changes the row count.
#include "app/data/ImporterCSV.h"
#include "app/data/ImporterExcel.h"
#include "app/data/xlsx/NumberFormat.h"
#include "app/model/MetaTypes.h"
#include "app/model/StringTable.h"

#include "bench/BenchSupport.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtGui/private/qzipwriter_p.h>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

// Read once at static initialization, before main runs, and used both by the file makers and by
// the rows counters. A value that is set but is no number reads as 0, which leaves files with the
// header row alone.
const int rowCount = qEnvironmentVariableIsSet("STUBCRAFT_BENCH_ROWS") ? qEnvironmentVariableIntValue("STUBCRAFT_BENCH_ROWS")
                                                                        : 100000;

// Each row quotes its note because of the comma inside it, so the parser has to handle quoting on
// every line. The first data row is 1,Guest 0,0,2023-03-15,4006381331000,"a, b". The last part of
// the code runs from 1000 to 9999, so the code always has 13 digits.
QString csvFile(const QTemporaryDir& dir)
{
    QByteArray text = "Number,Name,Price,Date,Code,Note\n";
    for (int r = 0; r < rowCount; ++r)
        text += QByteArray::number(r + 1) + ",Guest " + QByteArray::number(r) + "," + QByteArray::number(r * 0.25) +
                ",2023-03-15,400638133" + QByteArray::number(1000 + r % 9000) + ",\"a, b\"\n";
    const QString path = dir.filePath("rows.csv");
    // Closed by its destructor on return, which flushes the rows before an importer opens the
    // path. The path is good only as long as the caller keeps the directory object.
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
}

// Writes the workbook part by part. Cells point to texts and styles by position, and the parts
// find each other by relationship, so the indexes and ids used here have to agree across the
// strings below.
QString xlsxFile(const QTemporaryDir& dir)
{
    const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    QByteArray sheet = "<worksheet " + ns + "><sheetData>";
    sheet += "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"C1\" t=\"s\"><v>2</v></c>"
             "<c r=\"D1\" t=\"s\"><v>3</v></c><c r=\"E1\" t=\"s\"><v>4</v></c><c r=\"F1\" t=\"s\"><v>5</v></c></row>";
    // Row 1 is the header, so the data rows run from 2 to rowCount + 1. Row 2 holds the number 2,
    // shared string 8 (Guest 2), the price 0.5 and the date serial 45002. The note is an inline
    // string, so both ways of storing text are read.
    for (int r = 2; r <= rowCount + 1; ++r) {
        const QByteArray n = QByteArray::number(r);
        sheet += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + n + "</v></c><c r=\"B" + n + "\" t=\"s\"><v>" +
                 QByteArray::number(6 + r % 1000) + "</v></c><c r=\"C" + n + "\" s=\"1\"><v>" + QByteArray::number(r * 0.25) +
                 "</v></c><c r=\"D" + n + "\" s=\"2\"><v>" + QByteArray::number(45000 + r % 400) + "</v></c><c r=\"E" + n +
                 "\"><v>400638133" + QByteArray::number(1000 + r % 9000) + "</v></c><c r=\"F" + n +
                 "\" t=\"inlineStr\"><is><t>note</t></is></c></row>";
    }
    sheet += "</sheetData></worksheet>";
    // The order is the index: 0 to 5 are the column titles used by the header row, and 6 to 1005
    // are the guests. The cells reach them with 6 + r % 1000, so the names repeat after 1000 rows.
    QByteArray strings = "<sst " + ns + "><si><t>Number</t></si><si><t>Name</t></si><si><t>Price</t></si>"
                                        "<si><t>Date</t></si><si><t>Code</t></si><si><t>Note</t></si>";
    for (int i = 0; i < 1000; ++i)
        strings += "<si><t>Guest " + QByteArray::number(i) + "</t></si>";
    strings += "</sst>";

    const QString path = dir.filePath("rows.xlsx");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QZipWriter zip(&file);
    // The reader follows a chain from here: the package relationships lead to the workbook, whose
    // own relationships lead to the sheet, the styles and the strings. The sheet entry in the
    // workbook names its part by the id s1, so the two must match.
    zip.addFile("_rels/.rels", "<Relationships><Relationship Id=\"r\" Type=\"" + rel +
                                   "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    zip.addFile("xl/_rels/workbook.xml.rels",
                "<Relationships><Relationship Id=\"s1\" Type=\"" + rel + "/worksheet\" Target=\"sheet.xml\"/>"
                "<Relationship Id=\"st\" Type=\"" + rel + "/styles\" Target=\"styles.xml\"/>"
                "<Relationship Id=\"ss\" Type=\"" + rel + "/sharedStrings\" Target=\"strings.xml\"/></Relationships>");
    zip.addFile("xl/workbook.xml", "<workbook " + ns + " xmlns:r=\"" + rel +
                                       "\"><sheets><sheet name=\"Rows\" sheetId=\"1\" r:id=\"s1\"/></sheets></workbook>");
    // The s attribute of a cell is a position in cellXfs, not a format number: s="1" selects
    // numFmtId 4 for the prices and s="2" selects numFmtId 15 for the dates.
    zip.addFile("xl/styles.xml", "<styleSheet " + ns + "><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"4\"/>"
                                                       "<xf numFmtId=\"15\"/></cellXfs></styleSheet>");
    zip.addFile("xl/sharedStrings.xml", strings);
    zip.addFile("xl/sheet.xml", sheet);
    // Writes the archive's central directory, without which the file cannot be read as a zip.
    zip.close();
    return path;
}

using FileMaker = QString (*)(const QTemporaryDir&);

// The importer's own part: reading the rows, without the preview table of the model framework.
template <typename Importer, FileMaker makeFile>
void BM_Rows(benchmark::State& state)
{
    // Declared before the importer so that it is destroyed after it, and the file stays in place
    // while the importer exists.
    QTemporaryDir dir;
    Importer importer;
    importer.openFile(makeFile(dir));
    // The file is made and opened before the loop, so the time covers loadWholeData into a new
    // list and the release of that list.
    for (auto _ : state) {
        QList<QStringList> rows;
        importer.loadWholeData(rows);
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rowCount;
    state.counters["peak_rss_MiB"] = benchsupport::peakResidentMiB();
}

// The whole import as the user interface runs it: open, then the preview table.
template <typename Importer, FileMaker makeFile>
void BM_Import(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = makeFile(dir);
    for (auto _ : state) {
        // Built anew in each iteration, so opening the file and destroying the importer count
        // towards the time. Making the file does not.
        Importer importer;
        importer.openFile(path);
        benchmark::DoNotOptimize(importer.table());
    }
    state.counters["rows"] = rowCount;
    state.counters["peak_rss_MiB"] = benchsupport::peakResidentMiB();
}

// Both formats are built ahead of the loop, so only the format calls are timed. The value grows
// with each step, which gives every call a new input: the first price is 154.3125 and the first
// date serial 45000.125, three in the morning. Prices stay positive, so the second section of the
// price format is not reached.
void BM_NumberFormats(benchmark::State& state)
{
    const app::data::xlsx::NumberFormat price("#,##0.00;(#,##0.00)");
    const app::data::xlsx::NumberFormat date("d-mmm-yy h:mm:ss");
    double value = 0.125;
    for (auto _ : state) {
        benchmark::DoNotOptimize(price.format(value * 1234.5));
        benchmark::DoNotOptimize(date.format(45000 + value));
        value += 0.001;
    }
    // Each iteration formats two values, one price and one date.
    state.SetItemsProcessed(state.iterations() * 2);
}

} // namespace

using app::data::ImporterCSV;
using app::data::ImporterExcel;
BENCHMARK_TEMPLATE(BM_Rows, ImporterCSV, csvFile)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Rows, ImporterExcel, xlsxFile)->Unit(benchmark::kMillisecond);
// One iteration is one complete import, so the time is a single measurement and not an average.
// The row benchmarks above leave the number of iterations to the library.
BENCHMARK_TEMPLATE(BM_Import, ImporterCSV, csvFile)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_TEMPLATE(BM_Import, ImporterExcel, xlsxFile)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NumberFormats);

int main(int argc, char** argv)
{
    return benchsupport::runGuiBenchmarks(argc, argv, [] { app::model::registerMetaTypes(); });
}
