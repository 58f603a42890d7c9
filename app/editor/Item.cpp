/*
 * Shows one page template of the document with its elements and lets the user select, drag and
 * inspect them. Listeners on the model and the current page rebuild a snapshot of evaluated
 * elements, and painting, hit tests and selection all read that snapshot rather than evaluating
 * the model again. A press on an element starts a drag that writes to the model and comes back
 * through the position listener; a press elsewhere pans. During a drag the page is only repainted,
 * and the evaluation is made up for when the drag ends. Changing the model or page must replace
 * the listeners before the snapshot is rebuilt.
 */
#include "app/editor/Item.h"

#include "app/editor/EditorErrors.h"
#include "app/editor/ElementAttributes.h"
#include "app/editor/FontChoice.h"
#include "app/generation/PdfServices.h"
#include "app/generation/SourceManager.h"
#include "app/model/DocumentModel.h"
#include "app/model/GraphicsElement.h"
#include "app/model/ModelAccess.h"
#include "app/model/PageTemplate.h"
#include "app/model/StringTable.h"
#include "app/model/TextElement.h"
#include "app/runtime/Settings.h"
#include "pdf/Colors.h"
#include "pdf/ISourceProvider.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/MultiListener.h"

#include <QFontDatabase>
#include <QPainter>
#include <QQuickWindow>
#include <QScreen>

#include <algorithm>
#include <functional>
#include <cmath>

namespace app::editor {

namespace {

using toolbox::paper::universal_t;
namespace units = toolbox::physical::units;

const QColor& frameBlack()
{
    static const QColor color(0, 0, 0);
    return color;
}

const QColor& frameBlue()
{
    static const QColor color(0, 0, 255);
    return color;
}

const QColor& markerMagenta()
{
    static const QColor color(255, 0, 255);
    return color;
}

// A colour the screen cannot show (Lab, ICC-based) paints magenta rather than stopping the paint.
QColor screenColor(const pdf::ColorPtr& color)
{
    try {
        return colors::previewColor(color);
    } catch (const std::exception&) {
        return markerMagenta();
    }
}

// Moves the element by page points; the whole drag is one undo group with an empty name and
// its lengths are stored in the unit of the settings at the press. `began` runs before the first
// move, `ended` once the group of a drag that moved has closed.
class ElementDraggingTool : public ITool
{
public:
    // The unit is read once here, so a settings change during the drag cannot mix units within it.
    ElementDraggingTool(std::shared_ptr<app::model::GraphicsElement> element, std::function<void()> began,
                        std::function<void()> ended)
        : m_element(std::move(element))
        , m_units(Settings::instance()->measurementUnits())
        , m_began(std::move(began))
        , m_ended(std::move(ended))
    {
    }

    // Closes the undo group before telling the item, so the re-evaluation that m_ended starts is
    // not part of the group. A press that never moved opened no group and has nothing to end.
    ~ElementDraggingTool() override
    {
        if (!m_groupOpened)
            return;
        if (m_element && m_element->document())
            m_element->document()->endUndoGrouping();
        m_ended();
    }

    void move(PageDelta delta) override
    {
        // Opened on the first move rather than at the press, so a plain click leaves no undo step.
        // m_began comes first because the item must know of the drag before the first position
        // change reaches its listener.
        if (!m_groupOpened) {
            m_began();
            m_element->document()->beginUndoGrouping(QString());
            m_groupOpened = true;
        }
        // Read afresh on each move, because the delta is relative to the previous mouse event and
        // not to the press.
        const std::shared_ptr<app::model::UniVector2> position = m_element->position();
        if (!position)
            return;
        // Mouse deltas arrive in points. With millimetres the factor is 25.4 / 72, about 0.3528,
        // so a move of 10 points adds about 3.528 mm.
        const long double toUnits = units::getConversion(units::points, m_units);
        const long double x = position->x().valueIn(m_units) + (long double)delta.x * toUnits;
        const long double y = position->y().valueIn(m_units) + (long double)delta.y * toUnits;
        // An empty length stays empty: there is nothing to move it from.
        if (std::isfinite(double(x)))
            position->setX(universal_t(x, m_units));
        if (std::isfinite(double(y)))
            position->setY(universal_t(y, m_units));
    }

    Qt::CursorShape cursorShape() override { return Qt::ClosedHandCursor; }

private:
    std::shared_ptr<app::model::GraphicsElement> m_element;
    bool m_groupOpened = false;
    units::length m_units;
    std::function<void()> m_began;
    std::function<void()> m_ended;
};

// Pans the view; a click (no movement in sum) clears the selection.
class MoveGridTool : public ITool
{
public:
    explicit MoveGridTool(Item* item)
        : m_item(item)
    {
    }

    ~MoveGridTool() override
    {
        // The totals are signed, so what counts is the net movement: 3 right and then 3 left also
        // sums to zero and clears the selection, as a click does.
        if (m_item && std::sqrt(m_totalX * m_totalX + m_totalY * m_totalY) == 0.f && m_item->selectedElement())
            m_item->clearSelection();
    }

    void move(PageDelta delta) override
    {
        if (!m_item)
            return;
        m_item->moveBy(delta.x, delta.y);
        m_totalX += delta.x;
        m_totalY += delta.y;
    }

    Qt::CursorShape cursorShape() override { return Qt::ClosedHandCursor; }

private:
    // A guarded pointer, since the tool can be held by others and must not reach an item that is
    // gone.
    QPointer<Item> m_item;
    float m_totalX = 0;
    float m_totalY = 0;
};

} // namespace

Item::Item(QQuickItem* parent)
    : Grid(parent)
{
    // Every page change thus refreshes the snapshot while the signal is being emitted, before
    // setCurrentPage goes on to fit the view.
    connect(this, &Item::currentPageChanged, this, &Item::rebuildSnapshots);
}

Item::~Item()
{
    // Must be set before the tool is released: ending a drag or a pan calls back into dragEnded or
    // clearSelection, which would otherwise rebuild and emit signals from a half-destroyed item.
    // The tool is released here because the base class holds it and would drop it only after the
    // members of this class are gone.
    m_destroying = true;
    releaseTool();
}

void Item::setModel(app::model::DocumentModel* model)
{
    if (model == m_model.data())
        return;
    // Ends a drag while the old model is still set, so its undo group closes and its final
    // evaluation runs against the page it belonged to.
    releaseTool();
    // No page is current until the new model is in place. It also keeps setCurrentPage(0) below
    // from returning early when the old model was showing page 0 as well.
    m_currentPage = -1;
    m_positionListener.reset();
    m_elementsListener.reset();
    m_listenedPage.reset();
    m_model = model;
    try {
        if (model) {
            auto root = std::const_pointer_cast<const toolbox::qt::model::DataStore>(model->asSmartPtr());
            m_pagesListener = std::make_shared<toolbox::qt::model::MultiListener>(
                root, QStringList{QStringLiteral("pageTemplates.*")}, true);
            m_pagesListener->changedCallback = [this] { onPagesChanged(); };
            // The starting point for onPagesChanged, which compares against it to tell a changed
            // list from a change inside a page.
            m_pageList = pageListIdentity();
            m_tableListener = std::make_shared<toolbox::qt::model::MultiListener>(
                root, QStringList{QStringLiteral("table.*")}, true);
            m_tableListener->changedCallback = [this] {
                rebuildSnapshots();
                update();
            };
            m_artworkListener = std::make_shared<toolbox::qt::model::MultiListener>(
                root, QStringList{QStringLiteral("showBackgroundArtwork")}, true);
            // Artwork is not part of the snapshot, so a repaint is enough; forgetting the reported
            // failures lets an artwork error be told again after the setting is switched.
            m_artworkListener->changedCallback = [this] {
                m_reportedPaintFailures.clear();
                update();
            };
            setCurrentPage(0);
        } else {
            m_pagesListener.reset();
            m_tableListener.reset();
            m_artworkListener.reset();
            m_pageList.clear();
            rebuildSnapshots();
        }
    } catch (const std::exception& e) {
        reportEditorException(e, Q_FUNC_INFO);
    }
    emit modelChanged();
    update();
}

QVector<const void*> Item::pageListIdentity() const
{
    QVector<const void*> identity;
    const auto pages = m_model ? m_model->pageTemplates() : nullptr;
    // The list's own address comes first, so replacing the list counts as a change even when it
    // holds the same pages. There is one entry more than there are pages, and exactly one, null,
    // when there is no list. The pointers serve for comparison only and are not dereferenced.
    identity.append(pages.get());
    for (int i = 0; pages && i < pages->count(); ++i)
        identity.append(pages->at(i).get());
    return identity;
}

void Item::onPagesChanged()
{
    try {
        // The listener also hears every change inside the pages (a move, an attribute): those
        // are the element listeners' business, so only a changed list is evaluated again here.
        update();
        const QVector<const void*> identity = pageListIdentity();
        if (identity == m_pageList)
            return;
        m_pageList = identity;
        // Leaves out the entry for the list itself. With the last of three pages current (index 2)
        // and then removed, the identity has 3 entries, count is 2 and the page becomes min(2, 1)
        // = 1.
        const int count = identity.size() - 1;
        setCurrentPage(std::min(m_currentPage, count - 1));
        // The list may hold another template at the same index now (a new project, an undone
        // insertion): its elements are the ones to watch.
        if (m_listenedPage.lock() != currentPageTemplate())
            installElementListeners();
        // Needed even when the index stayed the same, because the template behind it may be
        // another one.
        rebuildSnapshots();
    } catch (const std::exception& e) {
        reportEditorException(e, Q_FUNC_INFO);
    }
}

void Item::setCurrentPage(int page)
{
    if (!m_model || page == m_currentPage)
        return;
    const auto pages = m_model->pageTemplates();
    const int count = pages ? pages->count() : 0;
    // -1 stands for no page. Of three pages, a request for 7 gives 2; without pages both bounds
    // are -1, so the result is -1 too.
    m_currentPage = std::clamp(page, -1, count - 1);
    try {
        installElementListeners();
    } catch (const std::exception& e) {
        reportEditorException(e, Q_FUNC_INFO);
    }
    // Sent after the listeners are in place; the connected rebuild then reads the new page, and no
    // change to it between the two goes unheard.
    emit currentPageChanged();
    zoomToFit();
    update();
}

void Item::installElementListeners()
{
    // Both are dropped before anything that can throw, so a failure below leaves no listener on
    // the previous page.
    m_positionListener.reset();
    m_elementsListener.reset();
    const std::shared_ptr<app::model::PageTemplate> pageTemplate = currentPageTemplate();
    // Remembered so that onPagesChanged can tell whether the template at the current index is
    // still the one being watched.
    m_listenedPage = pageTemplate;
    if (!pageTemplate)
        return;
    auto root = std::const_pointer_cast<const toolbox::qt::model::DataStore>(pageTemplate->asSmartPtr());
    // Every attribute but the position, as the element classes register them: one left out kept
    // the page showing a stale problem after the user mended it.
    m_elementsListener =
        std::make_shared<toolbox::qt::model::MultiListener>(root, evaluatedAttributePaths(), true);
    m_elementsListener->changedCallback = [this] {
        rebuildSnapshots();
        update();
    };
    m_positionListener = std::make_shared<toolbox::qt::model::MultiListener>(
        root, QStringList{QStringLiteral("items[*].position.*")}, false);
    m_positionListener->changedCallback = [this] { positionChanged(); };
}

void Item::positionChanged()
{
    update();
    // A drag repaints only, for speed; its end and every other move (panel, undo) re-evaluate,
    // so that the page's problems are those of where the element is now.
    if (m_dragging || m_reevaluationQueued)
        return;
    // Several changes in a row lead to one evaluation: setting x and then y queues a single call,
    // which sees both. With this object as the context, Qt drops the call if the item is destroyed
    // first.
    m_reevaluationQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the rebuild, so a move that happens during it can queue another
            // evaluation.
            m_reevaluationQueued = false;
            rebuildSnapshots();
            update();
        },
        Qt::QueuedConnection);
}

void Item::dragEnded()
{
    // Cleared first, so that later moves from a panel or an undo are evaluated again instead of
    // being taken for part of the drag.
    m_dragging = false;
    if (m_destroying)
        return;
    rebuildSnapshots();
    update();
}

void Item::setCurrentRow(int row)
{
    if (!m_model || row == m_currentRow)
        return;
    const auto table = m_model->table();
    const int count = table ? table->count() : 0;
    // -1 stands for no row and is what an empty or absent table gives, since both bounds are then
    // -1.
    m_currentRow = std::clamp(row, -1, count - 1);
    // Done before the signal, so its receivers already find the elements evaluated for the new
    // row.
    rebuildSnapshots();
    emit currentRowChanged();
    update();
}

std::shared_ptr<app::model::PageTemplate> Item::currentPageTemplate() const
{
    if (!m_model || m_currentPage < 0)
        return nullptr;
    const auto pages = m_model->pageTemplates();
    if (!pages || m_currentPage >= pages->count())
        return nullptr;
    // Null when the entry is of another type; callers treat that like having no page.
    return std::dynamic_pointer_cast<app::model::PageTemplate>(pages->at(m_currentPage));
}

// Evaluates the current page with the current row and brings all that depends on it up to date:
// first the elements, then the selection, then the problem text. A missing page or table, or a
// failed evaluation, leaves the snapshot empty, and the signals are still sent so that views do
// not go on showing old elements.
void Item::rebuildSnapshots()
{
    // New input: a paint that fails again is told again.
    m_reportedPaintFailures.clear();
    try {
        const std::shared_ptr<app::model::PageTemplate> pageTemplate = currentPageTemplate();
        const auto table = m_model ? m_model->table() : nullptr;
        if (pageTemplate && table) {
            try {
                PageElementsSnapshot::setup(m_snapshot, pageTemplate, table, m_currentRow);
            } catch (...) {
                // A half-filled snapshot would pair records with the wrong elements.
                m_snapshot.clear();
                throw;
            }
        } else {
            m_snapshot.clear();
        }
    } catch (const std::exception& e) {
        reportEditorException(e, Q_FUNC_INFO);
    }
    emit elementsChanged();
    // An element that was deleted, or that belongs to another page, can no longer be painted or
    // hit, so it must not stay selected. An empty snapshot therefore clears the selection too.
    if (m_selectedElement && recordIndex(m_selectedElement.get()) < 0) {
        m_selectedElement.reset();
        emit selectedElementChanged();
        update();
    }
    updateSelectedElementProblems();
}

// Compares addresses, so two elements with equal contents stay distinct. The index is valid only
// until the next rebuild.
int Item::recordIndex(const app::model::GraphicsElement* element) const
{
    if (!element)
        return -1;
    for (int i = 0; i < m_snapshot.size(); ++i)
        if (m_snapshot[i].element.get() == element)
            return i;
    return -1;
}

void Item::updateSelectedElementProblems()
{
    const int index = recordIndex(m_selectedElement.get());
    // Problems are separated by a blank line; without a selected element in the snapshot the text
    // is empty. The signal below is sent only when the text differs, so repeated rebuilds stay
    // quiet.
    const QString text = index >= 0 ? m_snapshot[index].problems.join(QStringLiteral("\n\n")) : QString();
    if (text == m_selectedElementProblems)
        return;
    m_selectedElementProblems = text;
    emit selectedElementProblemsChanged();
}

void Item::selectShared(const std::shared_ptr<app::model::GraphicsElement>& element)
{
    if (element == m_selectedElement)
        return;
    m_selectedElement = element;
    emit selectedElementChanged();
    updateSelectedElementProblems();
    update();
}

app::model::GraphicsElement* Item::selectedElementRaw() const
{
    return app::model::keptByCpp(m_selectedElement);
}

void Item::setSelectedElement(app::model::GraphicsElement* element)
{
    if (element && element == m_selectedElement.get())
        return;
    // A raw pointer carries no ownership, so the shared one is taken from the snapshot. Null, or
    // an element that is not on the current page, clears the selection.
    const int index = recordIndex(element);
    selectShared(index >= 0 ? m_snapshot[index].element : nullptr);
}

void Item::clearSelection()
{
    if (m_destroying)
        return;
    selectShared(nullptr);
}

void Item::selectByIndex(int idx)
{
    if (idx < 0 || idx >= m_snapshot.size())
        return;
    selectShared(m_snapshot[idx].element);
}

void Item::selectByPoint(const QPointF& pos)
{
    selectShared(elementAt(inverseTransform().map(pos)));
}

std::shared_ptr<app::model::GraphicsElement> Item::elementAt(const QPointF& pagePoint) const
{
    if (!m_model)
        return nullptr;
    // Elements are painted from first to last, so the search runs backwards to find the one on top
    // where several overlap.
    for (int i = m_snapshot.size() - 1; i >= 0; --i) {
        const ElementSnapshot& record = m_snapshot[i];
        bool invertible = false;
        // The point is taken into the element's own coordinates, where the reserved rectangle can
        // be tested directly whatever the placement. An element whose transform has no inverse, as
        // with a zero scale, cannot be hit.
        const QTransform inverse = elementPlacementTransform(record).inverted(&invertible);
        if (invertible && record.reserved.contains(inverse.map(pagePoint)))
            return record.element;
    }
    return nullptr;
}

bool Item::hitTest(const QPointF& pagePoint)
{
    return elementAt(pagePoint) != nullptr;
}

QSharedPointer<ITool> Item::createTool(const QPointF& pagePoint, Qt::KeyboardModifiers)
{
    if (std::shared_ptr<app::model::GraphicsElement> element = elementAt(pagePoint)) {
        // Selected at the press, so a click without a drag selects as well.
        selectShared(element);
        // The callbacks hold a guarded pointer, as the tool owns them and may outlive the item.
        const QPointer<Item> self(this);
        return QSharedPointer<ITool>(new ElementDraggingTool(
            element, [self] { if (self) self->m_dragging = true; }, [self] { if (self) self->dragEnded(); }));
    }
    return QSharedPointer<ITool>(new MoveGridTool(this));
}

void Item::zoomToFit()
{
    const std::shared_ptr<app::model::PageTemplate> pageTemplate = currentPageTemplate();
    if (!m_model || m_currentPage < 0 || !pageTemplate)
        return;
    const QSizeF size = pageTemplate->size();
    // Leaves a margin of 28.3465 at the left, right and top, and 198.4255 - 28.3465 = 170.079
    // below. A 100 x 100 page is thus fitted as 156.693 x 298.4255 starting at (-28.3465,
    // -28.3465).
    fitRect(QRectF(-28.3465, -28.3465, size.width() + 56.693, size.height() + 198.4255));
}

void Item::zoomTo(const QString& what)
{
    if (!m_model || m_currentPage < 0)
        return;
    const QString name = what.toLower();
    if (name == QLatin1String("fit")) {
        zoomToFit();
        return;
    }
    // The target for any name other than "fit", "in" and "out": physical size, where 72 points
    // cover one inch of the screen. A screen of 144 dots per inch gives 2; without a window or
    // screen it stays 1.
    double target = 1;
    if (window() && window()->screen())
        target = window()->screen()->physicalDotsPerInch() / 72.0;
    if (name == QLatin1String("in"))
        target = steppedZoom(1);
    else if (name == QLatin1String("out"))
        target = steppedZoom(-1);
    zoomAround(boundingRect().center(), float(target));
}

QStringList Item::fonts()
{
    if (m_fontsMade)
        return m_fontsCache;
    QStringList families = QFontDatabase().families();
    // Families used by the document's texts are added, because a project may name fonts this
    // system does not have.
    if (m_model) {
        if (const auto pages = m_model->pageTemplates()) {
            for (int p = 0; p < pages->count(); ++p) {
                const auto list = std::dynamic_pointer_cast<app::model::ElementsList>(pages->at(p));
                for (int e = 0; list && e < list->count(); ++e)
                    if (const auto text = std::dynamic_pointer_cast<app::model::TextElement>(list->at(e)))
                        families.append(text->fontFamily());
            }
        }
    }
    // Sorting must come first, since std::unique removes only neighbouring duplicates.
    std::sort(families.begin(), families.end());
    families.erase(std::unique(families.begin(), families.end()), families.end());
    m_fontsCache = families;
    m_fontsMade = true;
    return m_fontsCache;
}

QStringList Item::fontStyles(const QString& family) const
{
    return QFontDatabase().styles(family);
}

QString Item::fontStyleFor(const QString& family, const QString& wanted) const
{
    return styleInFamily(family, wanted);
}

void Item::paint(QPainter* painter)
{
    // Fills the background and puts the painter into page units, on which paintPage relies.
    Grid::paint(painter);
    try {
        paintPage(painter);
    } catch (const std::exception& e) {
        reportPaintFailure(QStringLiteral("page"), e, Q_FUNC_INFO);
    }
}

void Item::reportPaintFailure(const QString& what, const std::exception& e, const char* where)
{
    // Paints repeat on every hover and scroll: the same failure is told once per page and
    // element until its input changes.
    const QString key = QStringLiteral("%1/%2/%3").arg(m_currentPage).arg(what, QString::fromUtf8(e.what()));
    if (m_reportedPaintFailures.insert(key).second)
        reportEditorException(e, where);
}

void Item::paintPage(QPainter* painter)
{
    if (!m_model || !m_ready)
        return;
    const std::shared_ptr<app::model::PageTemplate> pageTemplate = currentPageTemplate();
    if (!pageTemplate)
        return;
    const double z = zoom();
    const QSizeF size = pageTemplate->size();
    const QRectF page(QPointF(0, 0), size);
    painter->setRenderHint(QPainter::Antialiasing, true);
    // A shadow shifted by 4 screen pixels at any zoom: at zoom 2 that is 2 page units. It is
    // painted first, so the page covers all but its right and lower edges.
    painter->fillRect(QRectF(4 / z, 4 / z, size.width(), size.height()), QColor(208, 208, 208));
    bool artworkDrawn = false;
    if (m_model->showBackgroundArtwork()) {
        try {
            if (const std::shared_ptr<pdf::ISourceProvider> cached = pageTemplate->cachedPage()) {
                const QImage image = cached->scaledImage(z);
                painter->drawImage(page, image, QRectF(image.rect()));
                artworkDrawn = true;
            }
        } catch (const std::exception& e) {
            // The page still shows its elements on white.
            reportPaintFailure(QStringLiteral("artwork"), e, Q_FUNC_INFO);
        }
    }
    if (!artworkDrawn)
        painter->fillRect(page, Qt::white);
    // Dividing by the zoom keeps the border one pixel wide on the screen.
    QPen border(QBrush(QColor(192, 192, 192), Qt::SolidPattern), 1 / z, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter->setPen(border);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(page);

    // The mapping from page to device that each element's transform is combined with. Qt applies
    // the left factor of a product first, so the element's own transform goes on the left.
    const QTransform t0 = painter->transform();
    const std::shared_ptr<pdf::SourceManager> cache = PdfServices::instance().sourceManager();
    if (cache)
        cache->clearUsed();
    // Runs on return and also when an element throws, so the cache call and the painter's
    // transform are taken care of either way. The elements below set the transform outright and do
    // not put it back themselves.
    struct Restore
    {
        QPainter* painter;
        QTransform transform;
        std::shared_ptr<pdf::SourceManager> cache;
        ~Restore()
        {
            if (cache)
                cache->releaseUnused();
            painter->setTransform(transform);
        }
    } restore{painter, t0, cache};

    // Snapshot order is stacking order. The frame of the selected element is drawn right after it,
    // so elements further on can cover the frame.
    for (const ElementSnapshot& record : std::as_const(m_snapshot)) {
        const QTransform placement = elementPlacementTransform(record) * t0;
        const QTransform content = elementOffsetTransform(record) * t0;
        paintElement(painter, record, placement, content);
        if (record.element && record.element == m_selectedElement)
            paintSelection(painter, record, placement, content);
    }
}

// Works in two coordinate systems: placement for the reserved rectangle, content for what the
// element shows. Each fill sets the transform it needs, so none relies on what was painted before.
void Item::paintElement(QPainter* painter, const ElementSnapshot& record, const QTransform& placement,
                        const QTransform& content)
{
    const double z = zoom();
    painter->setPen(Qt::NoPen);
    if (record.backgroundMode == app::model::GraphicsElement::Conent) {
        painter->setTransform(content);
        painter->fillRect(record.content, screenColor(record.backgroundColor));
    } else if (record.backgroundMode == app::model::GraphicsElement::Whole) {
        painter->setTransform(placement);
        painter->fillRect(record.reserved, screenColor(record.backgroundColor));
    }
    // Painted over the background but under the content, so an element with problems stands out
    // while what it shows remains visible.
    if (!record.problems.isEmpty()) {
        painter->setTransform(placement);
        painter->fillRect(record.reserved, markerMagenta());
    }
    // The preview is requested for the size it takes on screen: zoom 2 with scale 0.5 asks for 1.
    // It is then stretched to the content rectangle, whatever its pixel size.
    const double scale = record.element ? record.element->scale() : 1.0;
    painter->setTransform(content);
    if (record.kind == ElementSnapshot::Image) {
        // One image that cannot be drawn leaves the others and the frames drawn.
        try {
            if (record.source) {
                const QImage preview = record.source->scaledImage(z * scale);
                painter->drawImage(record.content, preview, QRectF(preview.rect()));
            }
        } catch (const std::exception& e) {
            // The element's address in the key makes two images that fail with the same message
            // count as two failures.
            reportPaintFailure(QStringLiteral("element %1").arg(quintptr(record.element.get())), e, Q_FUNC_INFO);
        }
    } else if (record.kind == ElementSnapshot::Barcode) {
        // A barcode's bars are kept apart from its text lines.
        painter->fillPath(record.path(), QBrush(screenColor(record.color), Qt::SolidPattern));
    } else {
        painter->fillPath(record.outline, QBrush(screenColor(record.color), Qt::SolidPattern));
    }
}

void Item::paintSelection(QPainter* painter, const ElementSnapshot& record, const QTransform& placement,
                          const QTransform& content)
{
    const double z = zoom();
    const bool problems = !record.problems.isEmpty();
    const double scale = record.element->scale();
    // Lengths here are in the element's scaled units, so they are divided by the scale. With zoom
    // 2 and scale 4 the gap is 0.25, one page unit, and the pen width is 1 / 8 = 0.125, one pixel.
    // The scale must not be zero.
    const double d = 1 / scale;
    const double width = 1 / (z * scale);
    const QPen white(QBrush(Qt::white, Qt::SolidPattern), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    const QPen reservedPen(QBrush(problems ? markerMagenta() : frameBlack(), Qt::SolidPattern), width, Qt::DotLine,
                           Qt::SquareCap, Qt::BevelJoin);
    const QPen contentPen(QBrush(problems ? markerMagenta() : frameBlue(), Qt::SolidPattern), width, Qt::DotLine,
                          Qt::SquareCap, Qt::BevelJoin);
    painter->setBrush(Qt::NoBrush);
    painter->setTransform(placement);
    const QRectF reserved = record.reserved.adjusted(-d, -d, d, d);
    // A solid white line goes under the dotted one, so the frame can be seen on dark content as
    // well as on light.
    painter->setPen(white);
    painter->drawRect(reserved);
    painter->setPen(reservedPen);
    painter->drawRect(reserved);
    // The second frame marks the content area and is drawn only for elements that report a size.
    if (record.element->hasSize()) {
        painter->setTransform(content);
        const QRectF contentFrame = record.content.adjusted(-d, -d, d, d);
        painter->setPen(white);
        painter->drawRect(contentFrame);
        painter->setPen(contentPen);
        painter->drawRect(contentFrame);
    }
}

} // namespace app::editor
