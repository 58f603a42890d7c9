#include "app/generation/GenerationPipeline.h"

#include "app/generation/GenerationChecks.h"
#include "app/generation/Imposition.h"
#include "app/generation/PdfServices.h"
#include "app/generation/SourceManager.h"
#include "app/generation/Streamer.h"
#include "app/model/DocumentModel.h"
#include "app/model/ExportOptions.h"
#include "pdf/IPDFDocument.h"
#include "pdf/IPDFOStream.h"
#include "toolbox/error/Error.h"
#include "toolbox/qt/ui/LongOperation.h"

namespace {

void enterPhase(toolbox::qt::ui::LongOperation* operation, const char* title, bool continuous)
{
    if (!operation)
        return;
    operation->setContinuous(continuous);
    operation->setTitle(QString::fromLatin1(title));
}

// Ends the streamer's run however the export phase is left.
struct StreamerRun
{
    explicit StreamerRun(pdf::Streamer& streamer)
        : streamer(streamer)
    {
    }
    ~StreamerRun()
    {
        if (!finished)
            streamer.finish();
    }
    std::shared_ptr<pdf::IPDFOStream> finish()
    {
        finished = true;
        return streamer.finish();
    }

    pdf::Streamer& streamer;
    bool finished = false;
};

} // namespace

GenerationOutcome generatePdf(PdfServices& services, const QString& outputPath,
                              const std::shared_ptr<app::model::DocumentModel>& model,
                              const std::shared_ptr<app::editor::ProblemList>& problems,
                              toolbox::qt::ui::LongOperation* operation)
{
    if (!model || !problems)
        throw toolbox::error::exception("generatePdf() needs a document model and a problem list.", false);
    const std::string path = outputPath.toUtf8().toStdString();
    const std::shared_ptr<app::model::ExportOptions> options = model->exportOptions();
    const bool nUp = options && options->multipleCopies();

    // An empty selection, a template without its artwork page and an output that cannot be
    // written fail before anything is written, in both modes.
    pdf::Streamer::exportRange(*model);
    checkPageTemplates(*model);
    checkOutputWritable(outputPath);

    const std::shared_ptr<pdf::Streamer> streamer = services.streamer();
    const std::shared_ptr<pdf::Imposition> imposition = services.imposition();
    const std::shared_ptr<pdf::SourceManager> cache = services.sourceManager();
    if (!streamer || !imposition || !cache)
        throw toolbox::error::exception("The PDF services have been shut down.", false);
    const std::shared_ptr<void> cacheRun = cache->beginRun();

    enterPhase(operation, "Exporting Pages...", false);
    std::shared_ptr<pdf::IPDFOStream> writer;
    // With N-up the pages become forms of the output itself, which the sheets then place: nothing
    // is copied and memory stays flat. A writer that cannot do that keeps them in memory.
    std::shared_ptr<pdf::IPDFDocument> formPages;
    std::shared_ptr<pdf::IPDFOStream> sheetWriter;
    if (nUp) {
        sheetWriter = streamer->createWriter(path);
        formPages = sheetWriter->beginFormPages();
        if (!formPages)
            sheetWriter.reset();
    }
    {
        if (sheetWriter)
            streamer->begin(sheetWriter, operation);
        else
            streamer->begin(nUp ? std::string() : path, operation);
        StreamerRun run(*streamer);
        const bool complete = streamer->exportTemplates(model, problems);
        writer = run.finish();
        // The abandoned writer removes its temporary files; nothing reaches the path.
        if (!complete)
            return GenerationOutcome::Cancelled;
    }

    if (nUp) {
        enterPhase(operation, "Generating N-Up...", false);
        std::shared_ptr<pdf::IPDFDocument> pages = formPages;
        if (pages) {
            writer->endFormPages();
        } else {
            pages = writer->finalizeAndReturnDocument();
            writer = streamer->createWriter(path);
        }
        if (!pdf::Streamer::streamSheets(writer, imposition->plan(pages, model), pages, operation))
            return GenerationOutcome::Cancelled;
    }

    enterPhase(operation, "Saving PDF...", true);
    writer->finalize();
    return GenerationOutcome::Saved;
}
