/*
 * Looks for reasons a generation would fail and throws at the first one, with a message naming the
 * page template, path or sheet size at fault where there is one. The template check compares page
 * indexes with the artwork and reuses the imposition's own size calculation, so both judge the
 * sheet alike. The output check ends by really creating a file in the target folder. generatePdf()
 * calls both before it creates a writer.
 */
#include "app/generation/GenerationChecks.h"

#include "app/generation/Imposition.h"
#include "app/generation/Streamer.h"
#include "app/model/DocumentModel.h"
#include "app/model/ExportOptions.h"
#include "app/model/PageTemplate.h"
#include "pdf/IPDFDocument.h"
#include "toolbox/error/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

[[noreturn]] void fail(const QString& text)
{
    throw toolbox::error::exception(text.toStdString(), false);
}

} // namespace

void checkPageTemplates(app::model::DocumentModel& model)
{
    const std::shared_ptr<app::model::PagesList> pagesList = model.pageTemplates();
    const QList<std::shared_ptr<app::model::PageTemplate>> templates =
        pagesList ? pdf::Streamer::pageTemplates(*pagesList) : QList<std::shared_ptr<app::model::PageTemplate>>();
    if (templates.isEmpty())
        fail(QStringLiteral("There are no page templates to export."));

    // Without its page a template would be written at a made-up size, artwork shown or not.
    const std::shared_ptr<pdf::IPDFDocument> artwork = model.pdfDocument();
    // Without artwork the count is 0, so the loop rejects the first template. With 3 artwork
    // pages, index 2 passes and index 3 is reported as page 4; the 64-bit type keeps that + 1 from
    // overflowing.
    const qint64 pageCount = artwork ? qint64(artwork->pageCount()) : 0;
    for (int i = 0; i < templates.size(); ++i) {
        const int index = templates[i]->index();
        if (index < 0 || index >= pageCount)
            fail(QStringLiteral("Page template %1 refers to artwork page %2, which the artwork lacks.")
                     .arg(i + 1)
                     .arg(qint64(index) + 1));
    }

    const std::shared_ptr<app::model::ExportOptions> options = model.exportOptions();
    if (options && options->multipleCopies()) {
        // Generated pages have their template's size; the planner checks every page again.
        const QSizeF cell = templates.first()->size();
        pdf::Imposition::checkSheetSize(pdf::Imposition::sheetSize(*options, {cell.width(), cell.height()}));
    }
}

void checkOutputWritable(const QString& outputPath)
{
    const QFileInfo info(outputPath);
    if (outputPath.isEmpty())
        fail(QStringLiteral("No output file was given."));
    // Comes before the permission test so that a folder gets its own message. A path where nothing
    // exists yet passes both tests and is settled by the probe.
    if (info.isDir())
        fail(QStringLiteral("Cannot write the output '%1': it is a folder.").arg(outputPath));
    if (info.exists() && !info.isWritable())
        fail(QStringLiteral("Cannot write the output '%1': the file is write-protected.").arg(outputPath));
    // The output is saved through a temporary file beside it, so the folder must take one.
    QTemporaryFile probe(QDir(info.absolutePath()).filePath(QStringLiteral(".stubcraft-XXXXXX")));
    // open() creates the file under a unique name, and the destructor removes it when the function
    // ends, also when fail() throws.
    if (!probe.open())
        fail(QStringLiteral("Cannot write the output '%1' in the folder '%2': %3.")
                 .arg(outputPath, QDir::toNativeSeparators(info.absolutePath()), probe.errorString()));
}
