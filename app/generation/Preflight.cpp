#include "app/generation/Preflight.h"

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
        std::shared_ptr<void> cacheRun;
        if (const std::shared_ptr<pdf::SourceManager> cache = PdfServices::instance().sourceManager())
            cacheRun = cache->beginRun();

        PageElementsSnapshot snapshot;
        for (int row = 0; row < rows; ++row) {
            for (int page = 0; page < templates.size(); ++page) {
                PageElementsSnapshot::setup(snapshot, templates[page], table, row);
                if (row == 0)
                    pdf::Streamer::addSpotColorClashes(snapshot, spotColors, page, problems);
                for (int k = 0; k < snapshot.size(); ++k)
                    if (!snapshot[k].problems.isEmpty())
                        problems.add(row, page, k, pdf::Streamer::elementColumn(snapshot[k]), snapshot[k].problems);
            }
        }
    } catch (const std::exception& e) {
        problems.add(0, 0, 0, QStringLiteral("???"),
                     {QStringLiteral("Something went very wrong with preflight, sorry about that"),
                      QStringLiteral("Please report this to developers"), QString::fromLatin1(e.what())});
    }
}

} // namespace app::editor
