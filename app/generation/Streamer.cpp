/*
 * Turns evaluated template pages and planned sheets into calls on a PDF writer. A run starts with
 * begin, which claims the busy flag and stores the writer, and ends with finish, which hands the
 * writer back. In between, exportTemplates first tries exportInParallel, where evaluation threads
 * draw into recorders and the run's thread appends them, and otherwise writes page after page
 * itself; both ways end in drawTemplatePage. The spot colour map, the operation and the writer are
 * run state used without a lock. The sheet functions are static, take their writer as an argument
 * and need no run.
 */
#include "app/generation/Streamer.h"

#include "app/generation/AheadEvaluator.h"
#include "app/generation/Imposition.h"
#include "app/generation/ModuleRectsWriter.h"

#include "app/generation/PdfServices.h"
#include "app/generation/ProblemList.h"
#include "app/model/DocumentModel.h"
#include "app/model/ExportOptions.h"
#include "app/model/GraphicsElement.h"
#include "app/model/PageTemplate.h"
#include "app/model/StringTable.h"
#include "pdf/Colors.h"
#include "pdf/IPDFDocument.h"
#include "pdf/IPDFLibrary.h"
#include "pdf/IPDFOStream.h"
#include "pdf/IPDFPage.h"
#include "pdf/ISourceProvider.h"
#include "pdf/NamedLock.h"
#include "pdf/PagePlacement.h"
#include "pdf/imposition/ImpositionRecords.h"
#include "toolbox/error/Error.h"
#include "toolbox/logger/Logger.h"
#include "toolbox/qt/ui/LongOperation.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <limits>

namespace pdf {

namespace {

using app::editor::ElementSnapshot;

const char* const kSpotClash =
    "The element uses spot color '%1' that has a different parameters in another element. Only one of the colors "
    "will be used for the output. Which one is undefined. Consider fixing the element color to avoid that.";

// The remainder keeps the sign of its operand in C++, so 360 is added before the second remainder:
// -90 gives 270, 450 gives 90 and -360 gives 0.
int normalisedRotation(int degrees)
{
    return ((degrees % 360) + 360) % 360;
}

// A side of a rectangle counts when it is longer than the rounding noise of its coordinates.
bool nonZeroSide(double a, double b)
{
    // The floor of 1.0 keeps the tolerance from vanishing for coordinates near zero; larger
    // coordinates widen it in proportion to their rounding error.
    const double scale = std::max({1.0, std::fabs(a), std::fabs(b)});
    return std::fabs(b - a) > std::numeric_limits<double>::epsilon() * scale;
}

// Measured on the steady clock, so a change of the system time during an export does not distort
// the figure.
long long elapsedMs(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count();
}

void logInformation(const std::string& text)
{
    toolbox::logger::logstream(toolbox::logger::instance(), toolbox::logger::information, toolbox::logger::both)
        << text;
}

} // namespace

// One core is left for the run's thread: 8 cores give 7 threads and 32 give 12.
// hardware_concurrency may return 0 when the count is unknown; the clamp turns the resulting -1
// into 0, which means evaluation on the run's thread.
Streamer::Streamer()
    : m_evaluationThreads(std::clamp(int(std::thread::hardware_concurrency()) - 1, 0, maxEvaluationThreads))
{
}

void Streamer::begin(std::string target, toolbox::qt::ui::LongOperation* operation)
{
    if (target.empty())
        target = "MEMORY";
    // This early check spares opening a writer while a run is going on. It does not claim the run:
    // another begin can still get in before the overload below tests and sets the flag under one
    // lock.
    if (busy())
        throw toolbox::error::exception("The page streamer is already generating a document.", false);
    begin(createWriter(target), operation);
}

void Streamer::begin(std::shared_ptr<IPDFOStream> writer, toolbox::qt::ui::LongOperation* operation)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Test and set happen under the same lock, so of two simultaneous callers one gets the run
        // and the other throws before it touches the fields of the running one.
        if (m_busy)
            throw toolbox::error::exception("The page streamer is already generating a document.", false);
        m_busy = true;
    }
    // Colours of an earlier run must not replace equally named ones of this run.
    m_spotColors.clear();
    m_operation = operation;
    m_writer = std::move(writer);
}

// The run's fields are emptied before the busy flag falls. In the opposite order a begin on
// another thread could store its writer and operation just before they are wiped here.
std::shared_ptr<IPDFOStream> Streamer::finish()
{
    m_spotColors.clear();
    m_operation = nullptr;
    std::shared_ptr<IPDFOStream> writer = std::move(m_writer);
    m_writer.reset();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_busy = false;
    return writer;
}

bool Streamer::busy() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_busy;
}

void Streamer::setWriterFactory(WriterFactory factory)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_factory = std::move(factory);
}

std::shared_ptr<IPDFOStream> Streamer::createWriter(const std::string& target) const
{
    WriterFactory factory;
    {
        // The factory is copied under the lock and called outside it, so opening a writer does not
        // block busy(), and a factory that calls back into the streamer does not deadlock on the
        // non-recursive mutex.
        std::lock_guard<std::mutex> lock(m_mutex);
        factory = m_factory;
    }
    if (factory)
        return factory(target);
    const std::shared_ptr<IPDFLibrary> library = PdfServices::instance().library();
    if (!library)
        throw toolbox::error::exception("The PDF library is not started.", false);
    return library->createOStream(target);
}

// Returns the first colour object met under the name, so that later objects with the same name but
// other parameters are replaced by it. Null and process colours pass through unchanged. The map
// has no lock, which is why drawing on evaluation threads must not come here.
ColorPtr Streamer::uniqueSpotColor(ColorPtr color)
{
    if (!color || !colors::isSpotColor(color))
        return color;
    const std::string name = colors::spotColorName(color).toStdString();
    const auto found = m_spotColors.find(name);
    if (found != m_spotColors.end())
        return found->second;
    m_spotColors.emplace(name, color);
    return color;
}

// Maps the page's own coordinates to a space with the origin at the top left of the page as shown,
// y down. The box's corner is moved to the origin, the page rotation is applied, then y is
// flipped. An unrotated box of 200 by 100 at the origin gives y' = 100 - y, so its top left corner
// (0, 100) lands on (0, 0).
Transform2D Streamer::pageRotationMatrix(const std::shared_ptr<IPDFPage>& page, const RectTemplate<double>& box)
{
    Transform2D m = Transform2D::translation(-box.left, -box.bottom);
    const int rotation = normalisedRotation(page->getRotation());
    const double width = box.right - box.left;
    const double height = box.top - box.bottom;
    // The flip needs the height after rotation; for a quarter turn that is the box's width.
    double shownHeight = height;
    if (rotation != 0) {
        applyPageRotation(m, rotation, width, height);
        if (rotation == 90 || rotation == 270)
            shownHeight = width;
    }
    // Negating b and d and subtracting f from the height equals appending the flip y' = height - y
    // to the matrix.
    return {m.a, -m.b, m.c, -m.d, m.e, shownHeight - m.f};
}

// Copies the elements with Qt's type codes as integers. A curve stays as its three consecutive
// elements, so the consumer has to read them as a group. The colour and transform in params are
// left alone and must be set by the caller.
void Streamer::pathElementsFromPainterPath(OStreamPathParams& params, const QPainterPath& path)
{
    params.fillRule = int(path.fillRule());
    params.elements.clear();
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element& element = path.elementAt(i);
        params.elements.push_back({int(element.type), element.x, element.y});
    }
}

// Relies on the ranges being sorted, since next only moves forward. With 10 elements and the
// ranges [2, 5) and [5, 7), elements 0, 1, 7, 8 and 9 are copied.
void Streamer::pathElementsOutside(OStreamPathParams& params, const QPainterPath& path,
                                   const std::vector<std::pair<int, int>>& ranges)
{
    params.fillRule = int(path.fillRule());
    params.elements.clear();
    const int count = path.elementCount();
    std::size_t next = 0;
    for (int i = 0; i < count; ++i) {
        // Passes ranges that end at or before i, including empty ones, so that the test below sees
        // the first range that can still cover i.
        while (next < ranges.size() && ranges[next].second <= i)
            ++next;
        if (next < ranges.size() && ranges[next].first <= i) {
            // Goes to the last element of the range, because the loop's increment then steps to
            // the first one after it.
            i = ranges[next].second - 1;
            continue;
        }
        const QPainterPath::Element& element = path.elementAt(i);
        params.elements.push_back({int(element.type), element.x, element.y});
    }
}

// List entries of other types are dropped, so the template indices used during the export count
// page templates only and may differ from positions in the list.
QList<std::shared_ptr<app::model::PageTemplate>> Streamer::pageTemplates(const app::model::PagesList& pagesList)
{
    QList<std::shared_ptr<app::model::PageTemplate>> result;
    const int count = pagesList.count();
    for (int i = 0; i < count; ++i)
        if (auto page = std::dynamic_pointer_cast<app::model::PageTemplate>(pagesList.at(i)))
            result.append(std::move(page));
    return result;
}

// Only the result is flipped; the coordinates fed in remain y down. On a page 800 high, a
// translation by (10, 30) becomes one by (10, 770).
Transform2D Streamer::flipped(const QTransform& t, double height)
{
    return {t.m11(), -t.m12(), t.m21(), -t.m22(), t.dx(), height - t.dy()};
}

// Turns the one-based first row and the row count of the options into a half-open range. With 10
// rows, first row 3 and 4 rows requested the result is [2, 6); a request for 20 rows is cut to [2,
// 10), and one for 0 rows throws.
RowRange Streamer::exportRange(const app::model::DocumentModel& model)
{
    const std::shared_ptr<app::model::StringTable> table = model.table();
    const long long rowCount = table ? table->count() : 0;
    if (rowCount <= 0)
        throw toolbox::error::exception("There are no rows to export.", false);
    long long first = 0;
    long long end = rowCount;
    const std::shared_ptr<app::model::ExportOptions> options = model.exportOptions();
    if (options && options->partialExport()) {
        // A first row of 0 or less counts as row 1. The sum below is formed in long long, since a
        // large row count added to the start could overflow an int.
        first = std::max(0LL, (long long)options->firstRow() - 1);
        if (first >= rowCount)
            throw toolbox::error::exception("The selected rows are outside the table.", false);
        end = std::min(first + std::max(0LL, (long long)options->numRows()), rowCount);
        if (end <= first)
            throw toolbox::error::exception("There are no rows to export.", false);
    }
    return {int(first), int(end)};
}

QString Streamer::elementColumn(const ElementSnapshot& record)
{
    return record.element ? record.element->column() : QString();
}

// Clashes are filed under row 0 whatever rows are exported, so callers invoke this for that row
// alone and each template lists them once.
void Streamer::addSpotColorClashes(const app::editor::PageElementsSnapshot& snapshot,
                                   const std::set<ColorPtr>& spotColors, int templateIndex,
                                   app::editor::ProblemList& problems)
{
    for (const int i : app::editor::findSpotColorClashes(snapshot, spotColors)) {
        const ElementSnapshot& record = snapshot[i];
        problems.add(0, templateIndex, i, elementColumn(record),
                     {QString::fromLatin1(kSpotClash).arg(colors::spotColorName(record.color))});
    }
}

// Evaluates on the calling thread and then writes, so a run must have begun. Spot colours are
// collected for row 0 only, the one row whose clashes are listed.
void Streamer::exportTemplatePage(const std::shared_ptr<app::model::DocumentModel>& model,
                                  const std::shared_ptr<app::model::PageTemplate>& pageTemplate, int templateIndex,
                                  int row, const std::shared_ptr<app::editor::ProblemList>& problems)
{
    app::editor::PageElementsSnapshot snapshot;
    app::editor::PageElementsSnapshot::setup(snapshot, pageTemplate, model->table(), row);
    std::set<ColorPtr> spotColors;
    if (row == 0)
        spotColors = colors::collectSpotColors(std::static_pointer_cast<toolbox::qt::model::DataStore>(model));
    writeTemplatePage(*model, *pageTemplate, templateIndex, row, snapshot, spotColors, *problems);
}

void Streamer::writeTemplatePage(const app::model::DocumentModel& model, app::model::PageTemplate& pageTemplate,
                                 int templateIndex, int row, const app::editor::PageElementsSnapshot& snapshot,
                                 const std::set<ColorPtr>& spotColors, app::editor::ProblemList& problems)
{
    if (!m_writer)
        throw toolbox::error::exception("The page streamer has no output: begin a run first.", false);
    // The run's own writer gets unified colours, and the null image lock makes writeImage work
    // without locking.
    drawTemplatePage(*m_writer, true, model, pageTemplate, templateIndex, row, snapshot, spotColors, problems,
                     nullptr);
}

// The order of the calls is the stacking order of the page: artwork first, then the elements as
// the snapshot lists them, each background beneath its own content. Apart from uniqueSpotColor it
// changes no run state, so several threads can draw at once when each has its own writer and
// problem list and unify is false.
void Streamer::drawTemplatePage(IPDFOStream& writer, bool unify, const app::model::DocumentModel& model,
                                app::model::PageTemplate& pageTemplate, int templateIndex, int row,
                                const app::editor::PageElementsSnapshot& snapshot,
                                const std::set<ColorPtr>& spotColors, app::editor::ProblemList& problems,
                                std::mutex* imageLock)
{
    const auto spot = [&](const ColorPtr& color) { return unify ? uniqueSpotColor(color) : color; };

    const QSizeF size = pageTemplate.size();
    const double w = size.width();
    const double h = size.height();
    const RectTemplate<double> pageBox{0, 0, w, h};
    writer.beginPage(pageBox, eRotation::Rotate0);

    if (model.showBackgroundArtwork()) {
        OStreamPageParams artwork;
        artwork.page = pageTemplate.pdfPage();
        artwork.targetRect = pageBox;
        artwork.sourceRect = pageTemplate.pageRect();
        writer.addPage(artwork);
    }

    if (row == 0)
        addSpotColorClashes(snapshot, spotColors, templateIndex, problems);

    // Both objects serve all elements, which reuses their buffers. Each use below therefore has to
    // set elements, fill rule, colour and transform anew, or values of the previous element would
    // carry over.
    OStreamPathParams path;
    OStreamShapesParams shapes;
    for (int i = 0; i < snapshot.size(); ++i) {
        const ElementSnapshot& record = snapshot[i];
        // Listed before the emptiness test, because an element that failed to evaluate often has
        // nothing to draw and its problems would otherwise be lost.
        if (!record.problems.isEmpty())
            problems.add(row, templateIndex, i, elementColumn(record), record.problems);
        // Without a file, outline or modules the element draws nothing, not even its background.
        if (record.file.isEmpty() && record.outline.isEmpty() && record.modules.isEmpty())
            continue;

        // Mode 0 has no background, mode 1 fills the content rectangle and other modes the
        // reserved one. Each rectangle goes with its own transform, so the two choices on mode
        // must stay in step.
        if (record.backgroundMode != 0) {
            const bool content = record.backgroundMode == 1;
            QPainterPath rect;
            rect.addRect(content ? record.content : record.reserved);
            pathElementsFromPainterPath(path, rect);
            path.color = spot(record.backgroundColor);
            path.transform = flipped(content ? app::editor::elementOffsetTransform(record)
                                             : app::editor::elementPlacementTransform(record),
                                     h);
            writer.addPath(path);
        }

        if (record.kind == ElementSnapshot::Image) {
            writeImage(writer, record, h, row, templateIndex, i, problems, imageLock);
            continue;
        }
        // Bars first, then the rest of the outline, then the glyphs placed by reference.
        const Transform2D transform = flipped(app::editor::elementOffsetTransform(record), h);
        const ColorPtr color = spot(record.color);
        writeModuleRects(writer, record.modules, transform, color);
        if (!record.shapes.empty()) {
            // The glyphs are drawn by addShapes below, so their elements are cut out here; leaving
            // them in would paint them twice. When the outline consists of glyphs only, nothing
            // remains and no path is written.
            pathElementsOutside(path, record.outline, record.shapeRanges);
            if (!path.elements.empty()) {
                path.color = color;
                path.transform = transform;
                writer.addPath(path);
            }
            shapes.shapes.clear();
            for (const app::editor::PlacedShape& shape : record.shapes)
                shapes.shapes.push_back({shape.key, shape.outline, shape.x, shape.y});
            shapes.fillRule = int(record.outline.fillRule());
            shapes.color = color;
            const QTransform& st = record.shapeTransform;
            // Copied as it is: the flip to PDF space sits in the other transform alone.
            shapes.shapeTransform = {st.m11(), st.m12(), st.m21(), st.m22(), st.dx(), st.dy()};
            shapes.transform = transform;
            writer.addShapes(shapes);
            continue;
        }
        // A record with modules only is complete at this point, since writeModuleRects has drawn
        // it.
        if (record.outline.isEmpty())
            continue;
        pathElementsFromPainterPath(path, record.outline);
        path.color = color;
        path.transform = transform;
        writer.addPath(path);
    }

    writer.endPage();
}

// Places the first page of the file so that its crop box, as shown after rotation, fills the
// content rectangle. A standard exception becomes a problem of this element, and the rest of the
// page is still drawn.
void Streamer::writeImage(IPDFOStream& writer, const ElementSnapshot& record, double height, int row,
                          int templateIndex, int index, app::editor::ProblemList& problems, std::mutex* imageLock)
{
    // The entry the evaluation found: evicted or not, it still holds its document. Without one
    // the file could not be placed, which the record's own problems say already.
    if (!record.source)
        return;
    // Declared outside the try block, so a lock taken here is held until the function returns,
    // through reading the document, placing the page and reporting a failure.
    std::unique_lock<std::mutex> lock;
    if (imageLock)
        lock = std::unique_lock<std::mutex>(*imageLock);
    try {
        const Transform2D content = flipped(app::editor::elementOffsetTransform(record), height);
        const std::shared_ptr<IPDFDocument> document = record.source->document();
        if (!document)
            throw toolbox::error::exception("The file has no document.", false);
        const std::shared_ptr<IPDFPage> page = document->page(0);
        const RectTemplate<double> box = page->getBox(ePageBoxType::CropBox);
        const int rotation = normalisedRotation(page->getRotation());
        // A quarter turn swaps the sides: a box of 200 by 100 rotated by 90 degrees is shown as
        // 100 by 200.
        const bool turned = rotation == 90 || rotation == 270;
        const double shownWidth = turned ? box.top - box.bottom : box.right - box.left;
        const double shownHeight = turned ? box.right - box.left : box.top - box.bottom;
        // The negated comparisons also reject NaN, and the check keeps the divisions below from
        // dividing by zero.
        if (!(shownWidth > 0) || !(shownHeight > 0))
            throw toolbox::error::exception("The file's page has no area.", false);

        // Width and height scale independently, so the content rectangle decides the proportions.
        // A page shown as 100 by 200 in a content rectangle of 50 by 50 is scaled by 0.5 and 0.25.
        const Transform2D fit = Transform2D::scaling(record.content.width() / shownWidth,
                                                     record.content.height() / shownHeight)
                                    .then(Transform2D::translation(record.content.left(), record.content.top()));
        OStreamPageParamsEx params;
        params.page = page;
        // Applied from left to right: page coordinates to the shown page with y down, then into
        // the content rectangle, then by the element's offset to PDF page space. The steps do not
        // commute.
        params.transform = pageRotationMatrix(page, box).then(fit).then(content);
        // The corners run around the crop box and pass through the full transform, so the clip
        // follows a rotated element and hides what the file draws outside its crop box.
        for (const PointTemplate<double>& corner : {PointTemplate<double>{box.left, box.bottom},
                                                    PointTemplate<double>{box.left, box.top},
                                                    PointTemplate<double>{box.right, box.top},
                                                    PointTemplate<double>{box.right, box.bottom}})
            params.clipPolygon.push_back(params.transform.map(corner));
        writer.addPageFreeform(params);
    } catch (const std::exception& e) {
        // Both values go into one arg call, which fills the places at once; with chained calls a
        // file name containing %2 would be taken for the second place.
        problems.add(row, templateIndex, index, elementColumn(record),
                     {QStringLiteral("The element with file '%1' can not be processed, error = %2.")
                          .arg(record.file, QString::fromUtf8(e.what()))});
    }
}

void Streamer::setEvaluationThreads(int threads)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Negative counts become 0. The limit of maxEvaluationThreads applies to the default only, and
    // exportTemplates reads the value once, so a change during an export affects the next one.
    m_evaluationThreads = std::max(0, threads);
}

int Streamer::evaluationThreads() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_evaluationThreads;
}

// Rows form the outer loop and templates the inner one. Without templates the page count is 0 and
// the call succeeds without writing; a bad row range throws before the first page.
bool Streamer::exportTemplates(const std::shared_ptr<app::model::DocumentModel>& model,
                               const std::shared_ptr<app::editor::ProblemList>& problems)
{
    const auto t0 = std::chrono::steady_clock::now();
    const std::shared_ptr<app::model::PagesList> pagesList = model->pageTemplates();
    const QList<std::shared_ptr<app::model::PageTemplate>> templates =
        pagesList ? pageTemplates(*pagesList) : QList<std::shared_ptr<app::model::PageTemplate>>();
    const RowRange range = exportRange(*model);
    const std::shared_ptr<app::model::StringTable> table = model->table();
    // Clashes are listed on row 0 only, so an export that starts later does not need the set.
    const std::set<ColorPtr> spotColors =
        range.first == 0 ? colors::collectSpotColors(std::static_pointer_cast<toolbox::qt::model::DataStore>(model))
                         : std::set<ColorPtr>();

    const long long pageCount = (long long)templates.size() * (range.end - range.first);
    const int threads = evaluationThreads();
    if (threads > 0 && pageCount > 1) {
        bool cancelled = false;
        // A result of false comes before any page has been appended, so the loop below can start
        // again at page 0.
        if (exportInParallel(model, templates, range, spotColors, *problems, threads, cancelled)) {
            if (cancelled)
                return false;
            logInformation("Templates export took " + std::to_string(elapsedMs(t0)) + " ms");
            return true;
        }
    }

    const double total = double(pageCount);
    app::editor::PageElementsSnapshot snapshot;
    std::unique_ptr<app::editor::AheadEvaluator> ahead;
    // The fallback still evaluates on threads, but drawing stays on this thread, where spot
    // colours can be unified in page order.
    if (threads > 0 && pageCount > 1) {
        app::editor::AheadEvaluator::prepare(templates, table, range.first);
        ahead = std::make_unique<app::editor::AheadEvaluator>(templates, table, range.first, pageCount, threads);
    }

    for (long long index = 0; index < pageCount; ++index) {
        // Tested between pages, so a cancelled export leaves only whole pages in the writer. Four
        // pages report 0, 0.25, 0.5 and 0.75.
        if (m_operation) {
            if (m_operation->canceled())
                return false;
            m_operation->setProgress(double(index) / total);
        }
        // With 3 templates and first row 5, index 7 is row 5 + 2 = 7 and template 1.
        const int row = range.first + int(index / templates.size());
        const int i = int(index % templates.size());
        if (ahead) {
            writeTemplatePage(*model, *templates[i], i, row, ahead->page(index), spotColors, *problems);
            // Released only after writing, because the page is drawn straight from the evaluator's
            // snapshot.
            ahead->release(index);
        } else {
            app::editor::PageElementsSnapshot::setup(snapshot, templates[i], table, row);
            writeTemplatePage(*model, *templates[i], i, row, snapshot, spotColors, *problems);
        }
    }
    logInformation("Templates export took " + std::to_string(elapsedMs(t0)) + " ms");
    return true;
}

// Returns false when pages cannot be drawn out of order, with nothing written. A cancelled export
// returns true with cancelled set, so that the caller does not start over in sequence.
bool Streamer::exportInParallel(const std::shared_ptr<app::model::DocumentModel>& model,
                                const QList<std::shared_ptr<app::model::PageTemplate>>& templates, RowRange range,
                                const std::set<ColorPtr>& spotColors, app::editor::ProblemList& problems,
                                int threads, bool& cancelled)
{
    // Spot colours are unified in page order; the threads draw out of order, which gives the
    // same pages only while no two colour objects share a name (the common case).
    std::set<QString> spotNames;
    // Collected from the model again, since spotColors is empty when the export starts after row 0
    // although later rows use the same colours.
    for (const ColorPtr& color : colors::collectSpotColors(std::static_pointer_cast<toolbox::qt::model::DataStore>(model)))
        if (!spotNames.insert(colors::spotColorName(color)).second)
            return false;
    // Each slot has a recorder and a problem list of its own, so threads drawing different pages
    // share neither.
    const std::size_t slotTotal = app::editor::AheadEvaluator::slotCount(threads);
    std::vector<std::shared_ptr<IPDFOStream>> recorders;
    for (std::size_t i = 0; i < slotTotal; ++i) {
        std::shared_ptr<IPDFOStream> recorder = m_writer->createPageRecorder();
        if (!recorder)
            return false;
        recorders.push_back(std::move(recorder));
    }
    std::vector<std::unique_ptr<app::editor::ProblemList>> slotProblems;
    for (std::size_t i = 0; i < slotTotal; ++i)
        slotProblems.push_back(std::make_unique<app::editor::ProblemList>());

    const std::shared_ptr<app::model::StringTable> table = model->table();
    const long long templateCount = templates.size();
    const long long pageCount = templateCount * (range.end - range.first);
    const double total = double(pageCount);
    app::editor::AheadEvaluator::prepare(templates, table, range.first);
    const app::model::DocumentModel& constModel = *model;
    // Declared after the recorders and problem lists: its threads stop before those go.
    app::editor::AheadEvaluator ahead(
        templates, table, range.first, pageCount, threads,
        [&](long long index, const app::editor::PageElementsSnapshot& snapshot, std::size_t slot) {
            // The same mapping from index to row and template as in the sequential loop, which
            // keeps both ways in the same page order.
            const int row = range.first + int(index / templateCount);
            const int i = int(index % templateCount);
            // Colours are not unified here because the names were found unique above. The shared
            // image mutex lets one thread at a time read and place a file.
            drawTemplatePage(*recorders[slot], false, constModel, *templates[i], i, row, snapshot, spotColors,
                             *slotProblems[slot], &m_imageMutex);
        });

    for (long long index = 0; index < pageCount; ++index) {
        if (m_operation) {
            if (m_operation->canceled()) {
                cancelled = true;
                return true;
            }
            m_operation->setProgress(double(index) / total);
        }
        const std::size_t slot = ahead.slotOfPage(index);
        try {
            // The snapshot is not needed, as the page is already drawn into the slot's recorder;
            // the call is made to wait for it and to receive its failure.
            ahead.page(index);
        } catch (...) {
            // What the page found before it failed is listed, as when pages are drawn in turn.
            problems.takeFrom(*slotProblems[slot]);
            throw;
        }
        // The slot's problems and recorded page have to be taken before release, after which the
        // slot can serve a later page. Taking them in index order keeps the problem list in page
        // order.
        problems.takeFrom(*slotProblems[slot]);
        m_writer->appendRecordedPage(*recorders[slot]);
        ahead.release(index);
    }
    return true;
}

void Streamer::streamOutputSheet(const std::shared_ptr<IPDFOStream>& writer,
                                 const std::shared_ptr<IPDFDocument>& document,
                                 const std::shared_ptr<imposition::Sheet>& sheet)
{
    const RectTemplate<double>& crop = sheet->cropRect;
    writer->beginPage({0, 0, sheet->size.width, sheet->size.height},
                      sheet->rotate180 ? eRotation::Rotate180 : eRotation::Rotate0);
    // The trim box is written only when the crop rectangle has both a width and a height; an
    // all-zero rectangle leaves it out.
    if (nonZeroSide(crop.left, crop.right) && nonZeroSide(crop.bottom, crop.top))
        writer->setPageBox(ePageBoxType::TrimBox, crop);
    for (const imposition::PagePlacement& placement : sheet->placements) {
        // A negative page index marks a place that stays blank.
        if (placement.pageIndex < 0)
            continue;
        // Held while the page is fetched and added, and released after each placement so that
        // other users of the document get their turn within a sheet.
        const NamedLock::Owner lock = NamedLock::acquire(document->mutex(), "Streamer::streamOutputSheet");
        OStreamPageParams params;
        params.page = document->page(std::size_t(placement.pageIndex));
        params.targetRect = placement.trimRect;
        params.sourceRect = placement.sourceRect;
        params.rotation = placement.rotation;
        writer->addPage(params);
    }
    writer->endPage();
}

namespace {

// Asks for each sheet right before writing it, so a plan need not hold all its sheets at once.
// Cancel is tested after the sheet, which is why the current one is always complete.
bool streamEachSheet(const std::shared_ptr<IPDFOStream>& writer, std::size_t count,
                     const std::function<std::shared_ptr<imposition::Sheet>(std::size_t)>& sheet,
                     const std::shared_ptr<IPDFDocument>& document, toolbox::qt::ui::LongOperation* operation)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < count; ++i) {
        Streamer::streamOutputSheet(writer, document, sheet(i));
        if (operation) {
            if (operation->canceled())
                return false;
            operation->setProgress(double(i) / double(count));
        }
    }
    logInformation("Imposition took " + std::to_string(elapsedMs(t0)) + " ms");
    return true;
}

} // namespace

bool Streamer::streamSheets(const std::shared_ptr<IPDFOStream>& writer,
                            const std::vector<std::shared_ptr<imposition::Sheet>>& sheets,
                            const std::shared_ptr<IPDFDocument>& document, toolbox::qt::ui::LongOperation* operation)
{
    // The callback only borrows the vector, which is enough because it is not kept beyond this
    // call.
    return streamEachSheet(
        writer, sheets.size(), [&](std::size_t i) { return sheets[i]; }, document, operation);
}

bool Streamer::streamSheets(const std::shared_ptr<IPDFOStream>& writer, const SheetPlan& sheets,
                            const std::shared_ptr<IPDFDocument>& document, toolbox::qt::ui::LongOperation* operation)
{
    // The count is read once at the start, while each sheet is requested from the plan when its
    // turn comes.
    return streamEachSheet(
        writer, sheets.count(), [&](std::size_t i) { return sheets.sheet(i); }, document, operation);
}

} // namespace pdf
