/*
 * Lays out one sheet by repeating a grid of cells and turning each cell into sheet records.
 * GenerateSheet takes trim and bleed boxes from the generator, moves them into sheet coordinates
 * with y upwards, mirrors them on back sides and passes them to the page processors.
 * PageProcessor_AddPage is the one here that records placements, and the gap strips between grid
 * copies are measured from those, so cells must come first. Sheet processors and the generator's
 * closing hook follow, when cells and gaps are in place.
 */
#include "pdf/imposition/SheetBuilder.h"

#include "pdf/imposition/Translation.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>

namespace pdf::imposition {

namespace {

constexpr double OuterBleed = 300; // how far the outer edges of a grid copy may bleed

// Reflects the rectangle about the sheet's vertical centre line and swaps the edges so that left
// stays below right: on a sheet 100 wide, 10 to 30 becomes 70 to 90. Both new edges are computed
// before either is stored, as each needs an old value.
void mirrorLeftRight(RectTemplate<double>& rect, double sheetWidth)
{
    const double left = sheetWidth - rect.right;
    const double right = sheetWidth - rect.left;
    rect.left = left;
    rect.right = right;
}

// A turn can make any corner the lowest or leftmost, so all four are mapped and compared. The box
// is exact for quarter turns and larger than the turned rectangle at other angles.
RectTemplate<double> boundingBox(const QTransform& transform, const RectTemplate<double>& rect)
{
    const QPointF corners[] = {transform.map(QPointF(rect.left, rect.bottom)),
                               transform.map(QPointF(rect.right, rect.bottom)),
                               transform.map(QPointF(rect.right, rect.top)),
                               transform.map(QPointF(rect.left, rect.top))};
    RectTemplate<double> box{corners[0].x(), corners[0].y(), corners[0].x(), corners[0].y()};
    for (const QPointF& corner : corners) {
        box.left = std::min(box.left, corner.x());
        box.bottom = std::min(box.bottom, corner.y());
        box.right = std::max(box.right, corner.x());
        box.top = std::max(box.top, corner.y());
    }
    return box;
}

} // namespace

SheetBuilder::SheetBuilder(const SizeTemplate<double>& sheetSize, const RectTemplate<double>& margins,
                           const char* gapsHorizontal, const char* gapsVertical,
                           const SizeTemplate<double>& cellSize, bool mirrorBackSides,
                           const PointTemplate<double>& backSideOffset,
                           const GridStepAndRepeat* stepAndRepeat)
    : m_sheetSize(sheetSize)
    , m_margins(margins)
    , m_gapsVertical(gapsVertical)
    , m_gapsHorizontal(gapsHorizontal)
    , m_cellSize(cellSize)
    , m_mirrorBackSides(mirrorBackSides)
    , m_backSideOffset(backSideOffset)
    , m_stepAndRepeat(stepAndRepeat ? *stepAndRepeat : GridStepAndRepeat{})
{
}

SheetBuilder::~SheetBuilder() = default;

void SheetBuilder::AddProcessor(const IPageProcessor* processor)
{
    // Processors run in the order they were added. The pointer must come from new and be added
    // only once, because a unique_ptr deletes it.
    if (processor)
        m_pageProcessors.emplace_back(processor);
}

void SheetBuilder::AddProcessor(const ISheetProcessor* processor)
{
    if (processor)
        m_sheetProcessors.emplace_back(processor);
}

void SheetBuilder::RemoveProcessors()
{
    // This destroys the processors, so raw pointers a caller has kept to them become invalid.
    m_pageProcessors.clear();
    m_sheetProcessors.clear();
}

RectTemplate<double> SheetBuilder::computeGridBleeds(const RectTemplate<double>& gridRect, int across,
                                                     int down) const
{
    const int copiesAcross = m_stepAndRepeat.copiesAcross;
    const int copiesDown = m_stepAndRepeat.copiesDown;
    // Edges facing another copy may bleed over half the gap, so neighbours meet in the middle
    // without overlapping. With two copies across and a gap of 10, the first extends 300 to the
    // left and 5 to the right. Row 0 is the top row, which is why the top edge is an inner one
    // when down is above 0.
    const double halfH = m_stepAndRepeat.gapHorizontal / 2;
    const double halfV = m_stepAndRepeat.gapVertical / 2;
    return {gridRect.left - (across > 0 ? halfH : OuterBleed),
            gridRect.bottom - (down < copiesDown - 1 ? halfV : OuterBleed),
            gridRect.right + (across < copiesAcross - 1 ? halfH : OuterBleed),
            gridRect.top + (down > 0 ? halfV : OuterBleed)};
}

void SheetBuilder::ProcessSinglePage(Sheet& sheet, const LayoutPageDescriptor& descriptor,
                                     const RectTemplate<double>& trim,
                                     const RectTemplate<double>& bleed) const
{
    for (const auto& processor : m_pageProcessors)
        processor->Process(sheet, descriptor, trim, bleed);
}

void SheetBuilder::GenerateSheet(Sheet& sheet, std::shared_ptr<IGenerator> generator,
                                 LayoutSheetDescriptor content, unsigned long sheetIndex,
                                 unsigned long sheetCount) const
{
    if (!generator)
        return;
    const SizeTemplate<double> gridSize =
        generator->computeGridSize(m_cellSize, &m_gapsHorizontal, &m_gapsVertical);
    const SheetImpositionParameters parameters{generator, m_stepAndRepeat, gridSize, m_mirrorBackSides};
    const sImpositionStatus status{sheetIndex, sheetCount};
    // The positions below use sheet.size, which is read only after this hook, and not the size
    // given to the constructor.
    generator->beforeProcessingSheet(sheet, status, parameters);

    // Sheet indexes start at 0, so the odd ones are back sides.
    const bool backSide = m_mirrorBackSides && (sheetIndex % 2 == 1);
    for (int r = 0; r < m_stepAndRepeat.copiesDown; ++r) {
        for (int c = 0; c < m_stepAndRepeat.copiesAcross; ++c) {
            // x and y are the top left corner of this grid copy. With a left margin of 10, a grid
            // width of 100 and a gap of 5, the copies start at 10 and 115; rows go down from the
            // top, so y falls.
            const double x = m_margins.left + c * (m_stepAndRepeat.gapHorizontal + gridSize.width);
            const double y = sheet.size.height - m_margins.top - r * (m_stepAndRepeat.gapVertical + gridSize.height);
            GeneratorGPP gpp;
            gpp.sheetIndex = sheetIndex;
            gpp.cellSize = m_cellSize;
            gpp.gridRect = {x, y - gridSize.height, x + gridSize.width, y};
            gpp.gridBleedRect = computeGridBleeds(gpp.gridRect, c, r);
            gpp.gapsHorizontal = &m_gapsHorizontal;
            gpp.gapsVertical = &m_gapsVertical;
            generator->beforeProcessingGrid(sheet, gpp);

            for (int k = 0; k < generator->pagesCount(); ++k) {
                // k is the place in the grid and d the descriptor that fills it. A place without a
                // descriptor gets no processor calls, whereas a descriptor with page index -1
                // still does.
                const int d = generator->page(k, backSide);
                if (d < 0 || static_cast<std::size_t>(d) >= content.size())
                    continue; // a generator that plans fewer cells than it lays out
                RectTemplate<double> trim = generator->computeTrimBox(
                    k, content[d].offset, m_cellSize, &m_gapsHorizontal, &m_gapsVertical);
                // The trim is still relative to the grid's corner and not yet mirrored.
                // Subtracting the x offset here moves the cell right once mirrored: with offset 2
                // on a sheet 100 wide, 10 to 30 becomes 8 to 28 and then 72 to 92 instead of 70 to
                // 90. Mirroring leaves y alone, so that offset is added directly.
                if (backSide) {
                    trim.left -= m_backSideOffset.x;
                    trim.right -= m_backSideOffset.x;
                    trim.bottom += m_backSideOffset.y;
                    trim.top += m_backSideOffset.y;
                }
                trim.left += x;
                trim.right += x;
                trim.bottom += y;
                trim.top += y;
                // The bleed is derived from the unmirrored trim because gridBleedRect is
                // unmirrored too; both boxes are reflected only afterwards.
                RectTemplate<double> bleed = generator->computeBleedBox(
                    k, m_cellSize, trim, gpp.gridBleedRect, &m_gapsHorizontal, &m_gapsVertical);
                if (backSide) {
                    mirrorLeftRight(bleed, sheet.size.width);
                    mirrorLeftRight(trim, sheet.size.width);
                }
                ProcessSinglePage(sheet, content[d], trim, bleed);
            }
            generator->afterProcessingGrid(sheet, gpp);
        }
    }
    addGridStepAndRepeatGaps(sheet, parameters);
    if (backSide) {
        for (GapStrip& strip : sheet.gaps)
            mirrorLeftRight(strip.rect, sheet.size.width);
    }
    for (const auto& processor : m_sheetProcessors)
        processor->Process(sheet, status, parameters);
    generator->afterProcessingSheet(sheet, status, parameters);

    // Two copies across and three down give "2x3 grid copies", unless a different template is
    // stored under that key.
    if (m_stepAndRepeat.copiesAcross > 1 || m_stepAndRepeat.copiesDown > 1) {
        std::string text = translation::get("{cols}x{rows} grid copies");
        translation::fmt(text, "{cols}", m_stepAndRepeat.copiesAcross);
        translation::fmt(text, "{rows}", m_stepAndRepeat.copiesDown);
        sheet.descriptions.push_back(text);
    }
}

void SheetBuilder::addGridStepAndRepeatGaps(Sheet& sheet, const SheetImpositionParameters& parameters) const
{
    const GridStepAndRepeat& step = parameters.stepAndRepeat;
    if (step.copiesAcross <= 1 && step.copiesDown <= 1)
        return;
    // The area comes from the placements already on the sheet; without any, no strips are added.
    RectTemplate<double> area;
    if (!helpers::computeSheetCropRect(sheet, area))
        return;
    // Strip i lies below row i, so there is one fewer than there are rows. With top 700, grid
    // height 200 and gap 10, the strips run from 500 to 490 and from 290 to 280.
    for (int i = 0; i <= step.copiesDown - 2; ++i) {
        GapStrip strip;
        strip.vertical = false;
        strip.rect.top = area.top - (i + 1) * parameters.gridSize.height - i * step.gapVertical;
        strip.rect.bottom = strip.rect.top - step.gapVertical;
        strip.rect.left = area.left;
        strip.rect.right = area.right;
        sheet.gaps.push_back(strip);
    }
    for (int i = 0; i <= step.copiesAcross - 2; ++i) {
        GapStrip strip;
        strip.vertical = true;
        strip.rect.left = area.left + (i + 1) * parameters.gridSize.width + i * step.gapHorizontal;
        strip.rect.right = strip.rect.left + step.gapHorizontal;
        strip.rect.bottom = area.bottom;
        strip.rect.top = area.top;
        sheet.gaps.push_back(strip);
    }
}

PageProcessor_AddPage::PageProcessor_AddPage(std::uint64_t pageCount, const RectTemplate<double>& trim,
                                             const RectTemplate<double>& bleed)
    : m_pageCount(pageCount), m_trim(trim), m_bleed(bleed)
{
}

// No fixed boxes are given here; Process lets the delegate overwrite its copies of the default
// ones for each page.
PageProcessor_AddPage::PageProcessor_AddPage(std::uint64_t pageCount,
                                             std::shared_ptr<IAddPageProcessorDelegate> delegate,
                                             bool rotateQuarter)
    : m_pageCount(pageCount), m_rotateQuarter(rotateQuarter), m_delegate(std::move(delegate))
{
}

void PageProcessor_AddPage::Process(Sheet& sheet, const LayoutPageDescriptor& descriptor,
                                    const RectTemplate<double>& cellTrim,
                                    const RectTemplate<double>& cellBleed) const
{
    // Index -1 passes on purpose: an empty cell still gets a placement, which counts towards the
    // sheet's crop rectangle. Other indexes outside the document are dropped.
    if (descriptor.pageIndex != -1 &&
        (descriptor.pageIndex < 0 || static_cast<std::uint64_t>(descriptor.pageIndex) >= m_pageCount))
        return;

    RectTemplate<double> trim = m_trim;
    RectTemplate<double> bleed = m_bleed;
    if (m_delegate)
        m_delegate->pageBoxes(descriptor.pageIndex, trim, bleed);

    int rotation = descriptor.rotation;
    // Adds a quarter turn, with 270 wrapping to 0. Angles other than these four stay as they are.
    if (m_rotateQuarter) {
        switch (rotation) {
        case 0: rotation = 90; break;
        case 90: rotation = 180; break;
        case 180: rotation = 270; break;
        case 270: rotation = 0; break;
        default: break;
        }
    }

    double sx = 1;
    double sy = 1;
    // A source side of 0.01 or less would make the division blow up, so the scale then stays 1.
    if (trim.width() > 0.01 && trim.height() > 0.01) {
        if (rotation == 0 || rotation == 180) {
            sx = cellTrim.width() / trim.width();
            sy = cellTrim.height() / trim.height();
        } else if (rotation == 90 || rotation == 270) {
            // Scaling happens before the turn, so the source width has to match the cell's height.
            // A 100 by 200 page turned into a 200 by 100 cell gets scale 1 both ways.
            sx = cellTrim.height() / trim.width();
            sy = cellTrim.width() / trim.height();
        }
    }

    // Source trim centre to the origin, scale, turn clockwise, origin to the cell's centre.
    const double angle = rotation * M_PI / 180.0;
    const double cosA = std::cos(angle);
    const double sinA = std::sin(angle);
    const QTransform toOrigin = QTransform::fromTranslate(-(trim.left + trim.right) / 2, -(trim.bottom + trim.top) / 2);
    const QTransform scale = QTransform::fromScale(sx, sy);
    // Qt maps (x, y) to (m11 x + m21 y, m12 x + m22 y): clockwise with y up.
    const QTransform turn(cosA, -sinA, sinA, cosA, 0, 0);
    const QTransform toCell = QTransform::fromTranslate((cellTrim.left + cellTrim.right) / 2,
                                                        (cellTrim.bottom + cellTrim.top) / 2);
    // QTransform applies the left factor first, so the order of this product is the order of the
    // steps. At 90 degrees the turn takes (1, 0) to (0, -1).
    const QTransform placement = toOrigin * scale * turn * toCell;

    RectTemplate<double> clip = boundingBox(placement, bleed);
    const bool touches = clip.left <= cellBleed.right && cellBleed.left <= clip.right &&
                         clip.bottom <= cellBleed.top && cellBleed.bottom <= clip.top;
    // For boxes that lie apart, the cut would give a left edge beyond the right one, so the clip
    // then stays the whole placed bleed.
    if (touches) {
        clip.left = std::max(clip.left, cellBleed.left);
        clip.bottom = std::max(clip.bottom, cellBleed.bottom);
        clip.right = std::min(clip.right, cellBleed.right);
        clip.top = std::min(clip.top, cellBleed.top);
    }

    RectTemplate<double> source;
    // A cell without width or height makes the placement singular. QTransform::inverted would
    // return the identity for it, which would look like a valid source, so NaN is stored instead.
    if (std::abs(placement.determinant()) < 2.220446049250313e-16) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        source = {nan, nan, nan, nan};
    } else {
        source = boundingBox(placement.inverted(), clip);
    }
    // The shift moves only the left and right edges of the source, while clip and cell trim stay
    // put. Its sign flips at 180 degrees because the page's x axis then runs against the sheet's.
    if (rotation == 0) {
        source.left -= descriptor.shift[0];
        source.right -= descriptor.shift[2];
    } else if (rotation == 180) {
        source.left += descriptor.shift[0];
        source.right += descriptor.shift[2];
    }
    sheet.placements.push_back({descriptor.pageIndex, clip, cellTrim, source, rotation});
}

} // namespace pdf::imposition
