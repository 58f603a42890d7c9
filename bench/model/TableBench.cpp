// A large table through its whole life: CSV import into a project, reading every row, saving the
// project and loading it into a second document, with wall time and peak resident memory per
// phase. A plain executable so that each phase gets its own peak. Run by hand on a Release build:
//   build/rel/bench/table_bench [rows [columns]]      (default 100,000 rows of 10 columns)
#include "bench/Phases.h"

#include "app/data/ImporterCSV.h"
#include "app/model/DocumentModel.h"
#include "app/model/MetaTypes.h"
#include "app/model/ProjectFile.h"
#include "app/model/SCDocument.h"
#include "app/model/StringTable.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtGui/private/qzipreader_p.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using benchsupport::Phase;
using benchsupport::processPeakKiB;
using benchsupport::rssKiB;

// Cells of 6 to 14 characters, some quoted with a delimiter inside, one column of numbers.
void writeCsv(const QString& path, int rows, int columns)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray line;
    for (int c = 0; c < columns; ++c)
        line += (c ? "," : "") + QByteArray("column ") + QByteArray::number(c);
    file.write(line + '\n');
    for (int r = 0; r < rows; ++r) {
        // The first cell is a number of six digits up to row 899,999. Columns 1, 5, 9 and so on
        // hold a comma, so they must be quoted or the importer would split them. The other cells
        // vary in length with row and column: row 10, column 2 takes (10 + 2) % 8 = 4 letters and
        // becomes "cell-10-abcd".
        line.clear();
        for (int c = 0; c < columns; ++c) {
            if (c)
                line += ',';
            if (c == 0)
                line += QByteArray::number(100000 + r);
            else if (c % 4 == 1)
                line += "\"Guest, " + QByteArray::number(r % 977) + "\"";
            else
                line += "cell-" + QByteArray::number(r) + "-" + QByteArray("abcdefgh").left((r + c) % 8);
        }
        file.write(line + '\n');
    }
}

void trimHeap()
{
    // Whatever a phase freed goes back before the next one starts its peak.
    QCoreApplication::processEvents();
    // The heap keeps freed blocks, which would still count as resident memory. The trim comes
    // after the events so that it also covers what their handlers free.
    malloc_trim(0);
}

} // namespace

int main(int argc, char** argv)
{
    // The platform is chosen when QGuiApplication is constructed, so the default has to be set
    // before it. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    app::model::registerMetaTypes();

    const QStringList args = application.arguments();
    // toInt() gives 0 for text that is no number, so "table_bench abc" ends at the check below
    // with exit code 2.
    const int rows = args.size() > 1 ? args[1].toInt() : 100000;
    const int columns = args.size() > 2 ? args[2].toInt() : 10;
    if (rows <= 0 || columns <= 0) {
        std::fprintf(stderr, "usage: table_bench [rows [columns]]\n");
        return 2;
    }

    QTemporaryDir dir;
    const QString csv = dir.filePath("rows.csv");
    const QString project = dir.filePath("rows.stubcraft");
    writeCsv(csv, rows, columns);
    trimHeap();
    // The baseline for the bytes per cell further down, taken once the CSV is written and the heap
    // trimmed so that writing the file does not count towards the table.
    const long startKiB = rssKiB();
    std::printf("table job: %d rows x %d columns, CSV %.1f MiB, start RSS %.1f MiB\n", rows, columns,
                QFileInfo(csv).size() / 1048576.0, startKiB / 1024.0);

    const auto stack = QSharedPointer<QUndoStack>::create();
    auto document = std::make_unique<app::model::SCDocument>(stack);
    auto model = document->documentModel();
    {
        Phase phase("CSV import");
        // Declared after the phase, the importer is destroyed before it, so releasing the importer
        // belongs to the import's time. The trim that follows then finds its memory free.
        app::data::ImporterCSV importer;
        if (!importer.openFile(csv) || !importer.table() || !importer.pushDataIntoModel(model.get())) {
            std::fprintf(stderr, "cannot import %s\n", qPrintable(csv));
            return 1;
        }
    }
    trimHeap();
    const auto table = model->table();
    // The first factor is converted so that the product is not computed in int. With 1,000,000
    // cells, a growth of 102,400 KiB prints as 105 bytes per cell; the growth is that of the whole
    // process, not of the table alone.
    const double cells = double(table->count()) * table->columns()->count();
    std::printf("  table kept: %d rows x %d columns, %.0f bytes per cell over the start\n", table->count(),
                table->columns()->count(), (rssKiB() - startKiB) * 1024.0 / cells);
    {
        Phase phase("read every row");
        // Summing the lengths makes the loop use each string it reads. The sum is long long
        // because a big table can exceed the range of int.
        long long characters = 0;
        for (int r = 0; r < table->count(); ++r)
            for (const QString& text : table->row(r)->strings())
                characters += text.size();
        std::printf("  %lld characters read\n", characters);
    }
    {
        // As the evaluation reads a row: every cell of it, on 8 threads at once.
        Phase phase("read cells, 8 threads");
        std::atomic<long long> characters{0};
        std::vector<std::thread> readers;
        // Thread t takes rows t, t + 8, t + 16 and so on, so each row is read by exactly one
        // thread: of 20 rows, thread 3 reads 3, 11 and 19. t is captured by value because the loop
        // goes on changing it.
        for (int t = 0; t < 8; ++t) {
            readers.emplace_back([&, t] {
                long long own = 0;
                for (int r = t; r < table->count(); r += 8) {
                    // Fetched anew for each row, so that this cost is part of the measurement. The
                    // name hides the outer cell count.
                    const auto cells = table->cells();
                    for (int c = 0; c < columns; ++c)
                        own += cells->cell(r, c).size();
                }
                // One atomic addition per thread keeps the threads from contending for the total
                // while they read.
                characters += own;
            });
        }
        // The threads hold references to locals of this block, and the total is complete only once
        // all have been joined.
        for (auto& reader : readers)
            reader.join();
        std::printf("  %lld characters read\n", characters.load());
    }
    trimHeap();
    {
        Phase phase("save project");
        app::model::saveProject(*document, project);
    }
    {
        QZipReader zip(project);
        // Stays 0 when the archive has no entry of that name. The entry's size is the uncompressed
        // one, so the line printed below shows XML size against compressed file size.
        qint64 xmlBytes = 0;
        for (const QZipReader::FileInfo& entry : zip.fileInfoList())
            if (entry.filePath == QLatin1String("project.xml"))
                xmlBytes = entry.size;
        std::printf("  project file %.1f MiB, its model XML %.1f MiB\n", QFileInfo(project).size() / 1048576.0,
                    xmlBytes / 1048576.0);
    }
    trimHeap();
    {
        Phase phase("load project");
        // The first document is still alive here, so this phase's peak includes both tables. The
        // second one is destroyed before the phase ends.
        auto loaded = std::make_unique<app::model::SCDocument>(QSharedPointer<QUndoStack>::create());
        app::model::loadProject(*loaded, project);
        const auto again = loaded->documentModel()->table();
        // Compares the row count and the last row, not the rows between. The count goes first, so
        // the last row is looked up only when both tables have the same length.
        if (again->count() != table->count() || again->row(rows - 1)->strings() != table->row(rows - 1)->strings()) {
            std::fprintf(stderr, "the loaded table differs\n");
            return 1;
        }
    }
    std::printf("peak RSS of the process %.1f MiB\n", processPeakKiB / 1024.0);
    return 0;
}
