// The evaluation driver: one page template for one row, with the layout checks and the
// placement geometry the editor, the preflight and the streamer share.
#include "app/generation/PageElementsSnapshot.h"

#include "app/model/BarcodeElement.h"
#include "app/model/ImageElement.h"
#include "app/model/PageTemplate.h"
#include "app/model/StringTable.h"
#include "app/model/TextElement.h"
#include "pdf/Colors.h"
#include "toolbox/error/Error.h"

namespace app::editor {

namespace {

using app::model::GraphicsElement;

// Widens the length to double, the number type of Qt's geometry classes used below.
double toPoints(const toolbox::paper::universal_t& length)
{
    return double(length.toPoints());
}

// The cells of data row `row` under the column names; empty for a row outside the table. A
// short row (a hand-edited project) reads "" for its missing cells, extra cells are ignored, and
// the rightmost of equal column names wins.
void buildRowValues(const app::model::StringTable& table, int row, RowValues& rowValues)
{
    // The local pointer keeps this cells object alive until the loop is done.
    const std::shared_ptr<const app::model::TableCells> cells = table.cells();
    // Leaving rowValues empty isn't an error here: setup() then finds no element's column in it
    // and reports the unknown-column problem on each graphics element.
    if (row < 0 || row >= cells->rowCount())
        return;
    const std::shared_ptr<app::model::StringList> columns = table.columns();
    if (!columns)
        return;
    const QStringList names = columns->strings();
    for (int i = 0; i < names.size(); ++i)
        rowValues.insert(names[i], QVariant(cells->cell(row, i)));
}

// Picks the setup step by the element's concrete class; that step fills kind, content and
// problems. An element of another class keeps what resetRecord() left, so its content stays an
// empty rectangle.
void dispatch(ElementSnapshot& record, const GraphicsElement& element, const RowValues& rowValues)
{
    if (const auto* text = dynamic_cast<const app::model::TextElement*>(&element))
        PageElementsSnapshot::setupTextSnapshot(record, *text, rowValues);
    else if (const auto* barcode = dynamic_cast<const app::model::BarcodeElement*>(&element))
        PageElementsSnapshot::setupBarcodeSnapshot(record, *barcode, rowValues);
    else if (const auto* image = dynamic_cast<const app::model::ImageElement*>(&element))
        PageElementsSnapshot::setupImageSnapshot(record, *image, rowValues);
}

// A record may still hold another element's data from the previous row or template, and the setup
// steps may leave fields alone that don't concern their kind. A field added to ElementSnapshot
// therefore has to be reset here too, or old data would show through. Text is just the starting
// kind; a slot without a graphics element is told by its null element.
void resetRecord(ElementSnapshot& record, std::shared_ptr<GraphicsElement> element)
{
    record.kind = ElementSnapshot::Text;
    record.element = std::move(element);
    record.backgroundMode = 0;
    record.backgroundColor.reset();
    record.color.reset();
    record.outline.clear();
    record.modules.clear();
    record.shapes.clear();
    record.shapeRanges.clear();
    record.shapeTransform.reset();
    record.file.clear();
    record.source.reset();
    record.reserved = QRectF();
    record.content = QRectF();
    record.problems.clear();
}

} // namespace

// Evaluates the elements one by one: reset, colors, reserved rectangle, column check, content,
// then the two fit checks. Layout trouble is collected in the record's problems, so the remaining
// elements are still evaluated, while a null template or table throws before the snapshot is
// touched.
void PageElementsSnapshot::setup(PageElementsSnapshot& snapshot,
                                 const std::shared_ptr<app::model::PageTemplate>& pageTemplate,
                                 const std::shared_ptr<app::model::StringTable>& table, int row)
{
    if (!pageTemplate)
        throw toolbox::error::exception("PageElementsSnapshot::setup() got null page pointer");
    if (!table)
        throw toolbox::error::exception("PageElementsSnapshot::setup() got null table pointer");

    // Built once and shared by the elements, since they all read the same row.
    RowValues rowValues;
    buildRowValues(*table, row, rowValues);

    const QSizeF pageSize = pageTemplate->size();
    const QRectF page(0, 0, pageSize.width(), pageSize.height());

    const int count = pageTemplate->count();
    // resize keeps the capacity; records left from an earlier call are reset one by one below.
    snapshot.resize(count);
    for (int i = 0; i < count; ++i) {
        ElementSnapshot& record = snapshot[i];
        // The cast gives null for an item that isn't a graphics element. Its record stays in the
        // list, so snapshot indexes keep matching template positions.
        resetRecord(record, std::dynamic_pointer_cast<GraphicsElement>(pageTemplate->at(i)));
        if (!record.element)
            continue;
        const GraphicsElement& element = *record.element;
        record.color = element.color();
        record.backgroundMode = element.backgroundMode();
        record.backgroundColor = element.backgroundColor();

        const bool hasSize = element.hasSize();
        if (hasSize) {
            const std::shared_ptr<app::model::UniVector2> size = element.elementSize();
            const double w = toPoints(size->x());
            const double h = toPoints(size->y());
            // The reserved space is centered on the origin: 40 x 20 pt gives (-20, -10, 40, 20).
            // normalized() turns a negative side around, so a width of -40 gives the same
            // rectangle as 40.
            record.reserved = QRectF(-w / 2, -h / 2, w, h).normalized();
        }

        const QString column = element.column();
        if (!rowValues.contains(column))
            record.problems << QStringLiteral("Element is assigned to unknown data column '%1'").arg(column);

        // Runs even when the column is unknown. It has to come before the checks below, which read
        // the content it sets.
        dispatch(record, element, rowValues);

        if (!hasSize) {
            record.reserved = record.content;
        } else {
            // Allows one point of slack on each side. With 40 x 20 reserved, grown spans x from
            // -21 to 21: centered content 41.5 wide passes, 43 wide sticks out to 21.5 and is
            // reported.
            const QRectF grown = record.reserved.adjusted(-1, -1, 1, 1);
            const QRectF moved = record.content.translated(anchorOffset(record));
            // QRectF compares its four values fuzzily.
            if (grown.united(moved) != grown)
                record.problems << QStringLiteral("The content doesn't fit the reserved space");
        }

        // mapRect() returns the upright bounding box, so a rotated element is judged by the box
        // around its turned corners. This check has no slack.
        const QRectF onPage = elementOffsetTransform(record).mapRect(record.content);
        if (!page.contains(onPage))
            record.problems << QStringLiteral("The content doesn't fit the page");
    }
}

// Left wins over right and top over bottom when both flags are set; with neither, that axis uses
// the middle. For (10, 20, 40, 8), right and top give (50, 20), and no flags give (30, 24).
QPointF elementAnchorPoint(const QRectF& r, int flags)
{
    const double x = (flags & GraphicsElement::anchorLeft)    ? r.x()
                     : (flags & GraphicsElement::anchorRight) ? r.x() + r.width()
                                                               : r.x() + r.width() / 2;
    const double y = (flags & GraphicsElement::anchorTop)      ? r.y()
                     : (flags & GraphicsElement::anchorBottom) ? r.y() + r.height()
                                                                : r.y() + r.height() / 2;
    return {x, y};
}

// The shift that puts the content's anchor point on the same anchor point of the reserved space.
// Reserved (-20, -10, 40, 20) and content (0, 0, 10, 10) anchored left and top give (-20, -10).
// Elements without a size need no shift, as their content is their reserved space.
QPointF PageElementsSnapshot::anchorOffset(const ElementSnapshot& record)
{
    if (!record.element || !record.element->hasSize())
        return {};
    const int flags = record.element->anchor();
    return elementAnchorPoint(record.reserved, flags) - elementAnchorPoint(record.content, flags);
}

// QTransform applies the last call first: a point is moved by minus the pivot, rotated, scaled and
// then moved to the position. The pivot thus lands on the element's position at any angle and
// scale.
QTransform elementPlacementTransform(const ElementSnapshot& record)
{
    if (!record.element)
        return {};
    const GraphicsElement& element = *record.element;
    const QPointF pivot = element.hasSize() ? record.reserved.center()
                                            : elementAnchorPoint(record.content, element.anchor());
    const std::shared_ptr<app::model::UniVector2> position = element.position();
    const double scale = element.scale();
    QTransform transform;
    transform.translate(toPoints(position->x()), toPoints(position->y()));
    transform.scale(scale, scale);
    transform.rotate(element.angle());
    transform.translate(-pivot.x(), -pivot.y());
    return transform;
}

QTransform elementOffsetTransform(const ElementSnapshot& record)
{
    const QTransform placement = elementPlacementTransform(record);
    if (!record.element || !record.element->hasSize())
        return placement;
    const QPointF offset = PageElementsSnapshot::anchorOffset(record);
    // The left factor applies first, so the offset is added in the element's own coordinates and
    // is then scaled and rotated with it. Swapping the factors would shift along the page axes
    // instead.
    return QTransform::fromTranslate(offset.x(), offset.y()) * placement;
}

// Returns the indexes of elements whose spot color clashes with one in spotColors. Elements aren't
// compared with each other, and those without a color or with a non-spot color are skipped.
QSet<int> findSpotColorClashes(const PageElementsSnapshot& snapshot, const std::set<pdf::ColorPtr>& spotColors)
{
    QSet<int> clashes;
    for (int i = 0; i < snapshot.size(); ++i) {
        const pdf::ColorPtr& color = snapshot[i].color;
        if (!color || !colors::isSpotColor(color))
            continue;
        for (const pdf::ColorPtr& other : spotColors) {
            if (colors::spotColorsClash(color, other)) {
                clashes.insert(i);
                break;
            }
        }
    }
    return clashes;
}

} // namespace app::editor
