/*
 * Evaluates each page of each table row and gathers the problems found, without producing output.
 * A pass takes the table, the page templates and the spot colours from the model, then walks the
 * pages in row order. Each page's snapshot comes from the replaced evaluation, from worker threads
 * running ahead, or from a direct setup on the calling thread. All three feed the same reporting
 * code, so the order of the entries does not depend on the choice.
 */
#include "app/generation/Preflight.h"

#include "app/generation/AheadEvaluator.h"
#include "app/generation/PageElementsSnapshot.h"
#include "app/generation/PdfServices.h"
#include "app/generation/ProblemList.h"
#include "app/generation/SourceManager.h"
#include "app/generation/Streamer.h"
#include "app/model/DocumentModel.h"
#include "app/model/PageTemplate.h"
#include "app/model/StringTable.h"
#include "pdf/Colors.h"

namespace app::editor {

namespace {

PageEvaluation& replacedEvaluation()
{
    static PageEvaluation evaluation;
    return evaluation;
}

// The loop index is out of scope in the catch blocks, so a failure is filed under fixed zeros
// instead of the page where it struck.
void addFailure(ProblemList& problems, const QString& message)
{
    problems.add(0, 0, 0, QStringLiteral("???"),
                 {QStringLiteral("Something went very wrong with preflight, sorry about that"),
                  QStringLiteral("Please report this to developers"), message});
}

} // namespace

void setPreflightEvaluation(PageEvaluation evaluation)
{
    replacedEvaluation() = std::move(evaluation);
}

void preflightDocument(const std::shared_ptr<app::model::DocumentModel>& model, ProblemList& problems)
{
    if (!model)
        return;
    try {
        const std::shared_ptr<app::model::StringTable> table = model->table();
        const int rows = table ? table->count() : 0;
        if (rows <= 0)
            return;
        const std::shared_ptr<app::model::PagesList> pagesList = model->pageTemplates();
        const QList<std::shared_ptr<app::model::PageTemplate>> templates =
            pagesList ? pdf::Streamer::pageTemplates(*pagesList) : QList<std::shared_ptr<app::model::PageTemplate>>();
        const std::set<pdf::ColorPtr> spotColors =
            colors::collectSpotColors(std::static_pointer_cast<toolbox::qt::model::DataStore>(model));
        // Keeps the cache's run bound active until the try block is left, also by an exception. It
        // is declared before the evaluator, so the evaluator is destroyed first and the run ends
        // after it.
        std::shared_ptr<void> cacheRun;
        if (const std::shared_ptr<pdf::SourceManager> cache = PdfServices::instance().sourceManager())
            cacheRun = cache->beginRun();

        // The streamer's evaluation threads serve here too: problems are listed in page order.
        const long long pageCount = (long long)templates.size() * rows;
        const std::shared_ptr<pdf::Streamer> streamer = PdfServices::instance().streamer();
        // A copy, so one pass uses the same evaluation from start to end.
        const PageEvaluation replaced = replacedEvaluation();
        // Zero threads means evaluation on this thread: with a replaced evaluation, without a
        // streamer, or for at most one page.
        const int threads = !replaced && streamer && pageCount > 1 ? streamer->evaluationThreads() : 0;
        std::unique_ptr<AheadEvaluator> ahead;
        if (threads > 0) {
            AheadEvaluator::prepare(templates, table, 0);
            ahead = std::make_unique<AheadEvaluator>(templates, table, 0, pageCount, threads);
        }
        PageElementsSnapshot own;
        for (long long index = 0; index < pageCount; ++index) {
            // Pages run through all templates before the next row: with 3 templates, index 7 is
            // row 2, page 1. Without templates pageCount is 0, so the division is never reached.
            const int row = int(index / templates.size());
            const int page = int(index % templates.size());
            if (replaced)
                replaced(own, templates[page], table, row);
            else if (!ahead)
                PageElementsSnapshot::setup(own, templates[page], table, row);
            const PageElementsSnapshot& snapshot = ahead ? ahead->page(index) : own;
            // The clashes are checked once per template, on the first row, so that they are not
            // repeated for each further row.
            if (row == 0)
                pdf::Streamer::addSpotColorClashes(snapshot, spotColors, page, problems);
            for (int k = 0; k < snapshot.size(); ++k)
                if (!snapshot[k].problems.isEmpty())
                    problems.add(row, page, k, pdf::Streamer::elementColumn(snapshot[k]), snapshot[k].problems);
            // Comes last because the snapshot reference above points at the evaluator's page.
            if (ahead)
                ahead->release(index);
        }
    } catch (const std::exception& e) {
        addFailure(problems, QString::fromUtf8(e.what()));
    } catch (...) {
        addFailure(problems, QStringLiteral("Unknown error"));
    }
}

} // namespace app::editor
