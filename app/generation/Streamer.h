#pragma once

#include "app/generation/PageElementsSnapshot.h"
#include "pdf/Color.h"
#include "pdf/OStreamParams.h"
#include "pdf/RectTemplate.h"
#include "pdf/Transform2D.h"

#include <QList>
#include <QPainterPath>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace toolbox::qt::ui {
class LongOperation;
}

namespace app::model {
class DocumentModel;
class PageTemplate;
class PagesList;
} // namespace app::model

namespace app::editor {
class ProblemList;
}

namespace pdf {

class IPDFDocument;
class IPDFOStream;
class IPDFPage;

class SheetPlan;

namespace imposition {
struct Sheet;
}

// The rows a generation exports: [first, end) of the string table's data rows.
struct RowRange
{
    int first = 0;
    int end = 0;
};

// Writes generated pages and imposed sheets through the PDF writer: one output page per page
// template and row (artwork form, element backgrounds, outlines, placed files), converted from
// page space (y down) to PDF space. One run at a time: begin .. finish; spot colours are unified
// by name within a run, the first colour object met winning.
//
// The run's state belongs to the thread that called begin; begin and finish may be called from
// any thread.
class Streamer
{
public:
    // Opens the writer of a target ("MEMORY" keeps the document in memory).
    using WriterFactory = std::function<std::shared_ptr<IPDFOStream>(const std::string& target)>;

    Streamer();

    // Starts a run on a writer of the PDF services' library for `target` (empty: "MEMORY").
    // Throws toolbox::error::exception when a run is already going on.
    void begin(std::string target, toolbox::qt::ui::LongOperation* operation);
    // The same on a writer the caller made.
    void begin(std::shared_ptr<IPDFOStream> writer, toolbox::qt::ui::LongOperation* operation);
    // Ends the run and hands over its writer; nothing is saved here. Null outside a run.
    std::shared_ptr<IPDFOStream> finish();
    bool busy() const;

    // Threads that evaluate pages ahead of the writer; 0 evaluates on the run's thread. By
    // default one less than the machine's cores, at most maxEvaluationThreads.
    void setEvaluationThreads(int threads);
    int evaluationThreads() const;
    static constexpr int maxEvaluationThreads = 12;

    // Replaces the way writers are opened (tests); an empty factory restores the library's.
    void setWriterFactory(WriterFactory factory);
    // A writer for `target` by the factory (the library's by default).
    std::shared_ptr<IPDFOStream> createWriter(const std::string& target) const;

    ColorPtr uniqueSpotColor(ColorPtr color);
    static Transform2D pageRotationMatrix(const std::shared_ptr<IPDFPage>& page, const RectTemplate<double>& box);
    static void pathElementsFromPainterPath(OStreamPathParams& params, const QPainterPath& path);
    // The same without the elements in `ranges` ([first, end) indices, in order).
    static void pathElementsOutside(OStreamPathParams& params, const QPainterPath& path,
                                    const std::vector<std::pair<int, int>>& ranges);
    static QList<std::shared_ptr<app::model::PageTemplate>> pageTemplates(const app::model::PagesList& pagesList);
    // A page-space transform followed by the flip at the page height `height`.
    static Transform2D flipped(const QTransform& transform, double height);

    // The rows to export by the model's export options, cut at the table's end. Throws
    // toolbox::error::exception "There are no rows to export." for an empty table and "The
    // selected rows are outside the table." for a partial export that starts beyond it.
    static RowRange exportRange(const app::model::DocumentModel& model);

    // Row 0's spot-colour clash entries of a snapshot (preflight and generation alike).
    static void addSpotColorClashes(const app::editor::PageElementsSnapshot& snapshot,
                                    const std::set<ColorPtr>& spotColors, int templateIndex,
                                    app::editor::ProblemList& problems);
    // The column a record's problems are listed under.
    static QString elementColumn(const app::editor::ElementSnapshot& record);

    // Evaluates the template for the row and writes one output page.
    void exportTemplatePage(const std::shared_ptr<app::model::DocumentModel>& model,
                            const std::shared_ptr<app::model::PageTemplate>& pageTemplate, int templateIndex, int row,
                            const std::shared_ptr<app::editor::ProblemList>& problems);
    // Writes one output page of an evaluated snapshot: its problems (and on row 0 the spot-colour
    // clashes against `spotColors`) go to `problems` first.
    void writeTemplatePage(const app::model::DocumentModel& model, app::model::PageTemplate& pageTemplate,
                           int templateIndex, int row, const app::editor::PageElementsSnapshot& snapshot,
                           const std::set<ColorPtr>& spotColors, app::editor::ProblemList& problems);
    // Every selected row and template in (row, template) order with progress and cancel.
    // Returns false when the operation was cancelled. Pages are evaluated ahead on
    // evaluationThreads() threads (none: on the calling thread); when the writer has page
    // recorders and no two spot colours share a name, those threads also build and compress the
    // pages, which the calling thread only appends. Pages are written in order, so pages,
    // problems, progress and cancel points are those of evaluating one page after the other.
    bool exportTemplates(const std::shared_ptr<app::model::DocumentModel>& model,
                         const std::shared_ptr<app::editor::ProblemList>& problems);

    static void streamOutputSheet(const std::shared_ptr<IPDFOStream>& writer,
                                  const std::shared_ptr<IPDFDocument>& document,
                                  const std::shared_ptr<imposition::Sheet>& sheet);
    // Every sheet in order; progress restarts at 0. Returns false when cancelled (the sheet in
    // progress is written).
    static bool streamSheets(const std::shared_ptr<IPDFOStream>& writer,
                             const std::vector<std::shared_ptr<imposition::Sheet>>& sheets,
                             const std::shared_ptr<IPDFDocument>& document, toolbox::qt::ui::LongOperation* operation);
    // The same, each sheet written as soon as it is planned.
    static bool streamSheets(const std::shared_ptr<IPDFOStream>& writer, const SheetPlan& sheets,
                             const std::shared_ptr<IPDFDocument>& document, toolbox::qt::ui::LongOperation* operation);

private:
    // Draws one output page into `writer` (the run's writer or a page recorder). With `unify`
    // spot colours go through uniqueSpotColor (the run's thread only); without, the caller has
    // made sure that every spot colour is the only one of its name. `imageLock`, when given, is
    // held while a placed file is read and placed.
    void drawTemplatePage(IPDFOStream& writer, bool unify, const app::model::DocumentModel& model,
                          app::model::PageTemplate& pageTemplate, int templateIndex, int row,
                          const app::editor::PageElementsSnapshot& snapshot, const std::set<ColorPtr>& spotColors,
                          app::editor::ProblemList& problems, std::mutex* imageLock);
    void writeImage(IPDFOStream& writer, const app::editor::ElementSnapshot& record, double height, int row,
                    int templateIndex, int index, app::editor::ProblemList& problems, std::mutex* imageLock);
    // Pages evaluated and drawn on the evaluation threads into the writer's page recorders, the
    // run's thread appending them in order. False when the writer has no recorders.
    bool exportInParallel(const std::shared_ptr<app::model::DocumentModel>& model,
                          const QList<std::shared_ptr<app::model::PageTemplate>>& templates, RowRange range,
                          const std::set<ColorPtr>& spotColors, app::editor::ProblemList& problems, int threads,
                          bool& cancelled);

    std::map<std::string, ColorPtr> m_spotColors;
    toolbox::qt::ui::LongOperation* m_operation = nullptr;
    std::shared_ptr<IPDFOStream> m_writer;

    mutable std::mutex m_mutex; // guards the busy state and the factory
    bool m_busy = false;
    WriterFactory m_factory;
    int m_evaluationThreads = 0;
    std::mutex m_imageMutex; // placed files read by the evaluation threads
};

} // namespace pdf
