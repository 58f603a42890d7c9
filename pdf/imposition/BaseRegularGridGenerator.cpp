/*
 * Lays pages out on a grid of equal cells: it picks the page for each cell and computes the cell
 * boxes and the strips between them. GetSheetContent walks the cells, leaves the choice of page to
 * ImposePage, which GeneratorNUp implements, and then adds edge flags and half-turns. The geometry
 * methods share m_columns, m_rows and the caller's gap lists, where a null list means no gaps.
 * fitToSize overwrites both counts, so it has to run before sheet counts, contents or boxes are
 * asked for, or those describe the old grid.
 */
#include "pdf/imposition/BaseRegularGridGenerator.h"

#include "pdf/imposition/Translation.h"

#include <algorithm>
#include <cmath>

namespace pdf::imposition {

namespace {

// Only the four quarter-turn angles are mapped; any other value comes back unchanged.
int turn180(int rotation)
{
    switch (rotation) {
    case 0: return 180;
    case 90: return 270;
    case 180: return 0;
    case 270: return 90;
    default: return rotation;
    }
}

double gap(const GapsList* gaps, unsigned long i)
{
    return gaps ? gaps->GetGap(i) : 0.0;
}

double totalGap(const GapsList* gaps, unsigned long n)
{
    return gaps ? gaps->GetTotalGap(n) : 0.0;
}

// How many cells of `cell` with `gaps` between them fit into `area` (at least 1).
int countFitting(double area, double cell, const GapsList* gaps)
{
    // Each cell after the first brings the gap before it. With area 100, cell 30 and gap 5 the
    // running length goes 30, 65, 100, so 3 cells fit; with area 99 only 2 do. The loop ends
    // because fitToSize lets only cells of at least 2.5 through, so the length keeps growing.
    int count = 0;
    double running = 0;
    while (running < area) {
        if (count > 0)
            running += gap(gaps, static_cast<unsigned long>(count - 1));
        running += cell;
        if (running > area)
            break;
        ++count;
        if (running == area)
            break;
    }
    return std::max(count, 1);
}

} // namespace

// Columns come before rows here, while computeDoublesidePage takes rows first; all are int, so a
// swap compiles unnoticed.
BaseRegularGridGenerator::BaseRegularGridGenerator(int sourcePages, int columns, int rows,
                                                   bool doubleSided, const std::string& flipRules,
                                                   bool rotate90)
    : m_sourcePages(sourcePages)
    , m_rows(rows)
    , m_columns(columns)
    , m_doubleSided(doubleSided)
    , m_rotate90(rotate90)
    , m_flipRules(flipRules)
{
}

SizeTemplate<double> BaseRegularGridGenerator::cellLayoutSize(const SizeTemplate<double>& cellSize) const
{
    return m_rotate90 ? SizeTemplate<double>{cellSize.height, cellSize.width} : cellSize;
}

LayoutSheetDescriptor BaseRegularGridGenerator::GetSheetContent(unsigned long sheetIndex) const
{
    LayoutSheetDescriptor content;
    content.reserve(static_cast<std::size_t>(std::max(0, m_rows * m_columns)));
    // Sheet indices count sides: in a double-sided job even indices are fronts and odd ones backs.
    const bool back = m_doubleSided && (sheetIndex % 2 == 1);
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_columns; ++c) {
            LayoutPageDescriptor descriptor;
            // The page is imposed first because the half-turn below is applied to whatever
            // rotation ImposePage leaves in the descriptor.
            ImposePage(sheetIndex, c, r, descriptor);
            // The tests are independent, so a cell can carry several flags; in a grid of one
            // column each cell is both first and last column.
            if (r == 0)
                descriptor.edgeFlags |= LayoutPageDescriptor::FirstRow;
            if (r == m_rows - 1)
                descriptor.edgeFlags |= LayoutPageDescriptor::LastRow;
            if (c == 0)
                descriptor.edgeFlags |= LayoutPageDescriptor::FirstColumn;
            if (c == m_columns - 1)
                descriptor.edgeFlags |= LayoutPageDescriptor::LastColumn;
            // A back looks up its rule by the mirrored column, so a cell and the one behind it
            // share a flag. With 3 columns, back column 0 uses the flag of front column 2.
            const int flipIndex = (back ? m_columns - 1 - c : c) + m_columns * r;
            // Backs of quarter-turned pages get a half-turn of their own. The != works as an
            // exclusive or: a flip rule on such a back cancels that turn instead of adding a
            // second one.
            if (m_flipRules.flip(flipIndex) != (m_rotate90 && back))
                descriptor.rotation = turn180(descriptor.rotation);
            content.push_back(descriptor);
        }
    }
    return content;
}

SizeTemplate<double> BaseRegularGridGenerator::computeGridSize(const SizeTemplate<double>& cellSize,
                                                               const GapsList* gapsHorizontal,
                                                               const GapsList* gapsVertical) const
{
    const SizeTemplate<double> cell = cellLayoutSize(cellSize);
    // n cells have n - 1 gaps between them: 3 columns of 100 with gaps "5 10" give 300 + 15 = 315.
    return {m_columns * cell.width + totalGap(gapsHorizontal, static_cast<unsigned long>(std::max(0, m_columns - 1))),
            m_rows * cell.height + totalGap(gapsVertical, static_cast<unsigned long>(std::max(0, m_rows - 1)))};
}

void BaseRegularGridGenerator::fitToSize(const SizeTemplate<double>& area,
                                         const SizeTemplate<double>& cellSize,
                                         const GapsList* gapsHorizontal,
                                         const GapsList* gapsVertical)
{
    const SizeTemplate<double> cell = cellLayoutSize(cellSize);
    // A cell under 2.5 points on either side is not fitted at all; the grid falls back to a single
    // cell.
    if (cell.width < 2.5 || cell.height < 2.5) {
        m_columns = m_rows = 1;
        return;
    }
    m_columns = countFitting(area.width, cell.width, gapsHorizontal);
    m_rows = countFitting(area.height, cell.height, gapsVertical);
}

int BaseRegularGridGenerator::page(int cell, bool backSide) const
{
    if (!backSide)
        return cell;
    // Mirrors the cell within its row and leaves the row alone: with 3 columns, cell 3 becomes 5,
    // cell 4 stays and cell 5 becomes 3. Applying it twice gives the cell back.
    return cell + m_columns - 2 * (cell % m_columns) - 1;
}

RectTemplate<double> BaseRegularGridGenerator::computeTrimBox(int cell,
                                                              const PointTemplate<double>& offset,
                                                              const SizeTemplate<double>& cellSize,
                                                              const GapsList* gapsHorizontal,
                                                              const GapsList* gapsVertical) const
{
    const SizeTemplate<double> size = cellLayoutSize(cellSize);
    const int row = cell / m_columns;
    const int column = cell % m_columns;
    RectTemplate<double> trim;
    // The offset is the grid's top-left corner and y grows upwards, so rows are subtracted. With 2
    // columns, cells of 100 x 50, gaps of 10 across and 5 down and offset 0,0, cell 3 gets left
    // 110, bottom -105, right 210 and top -55.
    trim.left = totalGap(gapsHorizontal, static_cast<unsigned long>(column)) + column * size.width + offset.x;
    trim.bottom = offset.y - (row + 1) * size.height - totalGap(gapsVertical, static_cast<unsigned long>(row));
    trim.right = trim.left + size.width;
    trim.top = trim.bottom + size.height;
    return trim;
}

RectTemplate<double> BaseRegularGridGenerator::computeBleedBox(int cell, const SizeTemplate<double>&,
                                                               const RectTemplate<double>& trim,
                                                               const RectTemplate<double>& gridBleed,
                                                               const GapsList* gapsHorizontal,
                                                               const GapsList* gapsVertical) const
{
    const int row = cell / m_columns;
    const int column = cell % m_columns;
    // Inner sides reach half way into the gap, so neighbours meet in its middle. Outer sides have
    // no neighbour and are pushed out by this large distance, to be cut back to the grid's bleed
    // below.
    const double far = std::max(gridBleed.width(), gridBleed.height());
    const double left = column >= 1 ? gap(gapsHorizontal, static_cast<unsigned long>(column - 1)) / 2 : far;
    const double right = column < m_columns - 1 ? gap(gapsHorizontal, static_cast<unsigned long>(column)) / 2 : far;
    const double top = row >= 1 ? gap(gapsVertical, static_cast<unsigned long>(row - 1)) / 2 : far;
    const double bottom = row < m_rows - 1 ? gap(gapsVertical, static_cast<unsigned long>(row)) / 2 : far;
    RectTemplate<double> bleed{trim.left - left, trim.bottom - bottom, trim.right + right, trim.top + top};
    const bool overlaps = bleed.left < gridBleed.right && gridBleed.left < bleed.right &&
                          bleed.bottom < gridBleed.top && gridBleed.bottom < bleed.top;
    // Clipping boxes that do not overlap would give a rectangle with its sides swapped, so such a
    // bleed stays unclipped.
    if (overlaps) {
        bleed.left = std::max(bleed.left, gridBleed.left);
        bleed.bottom = std::max(bleed.bottom, gridBleed.bottom);
        bleed.right = std::min(bleed.right, gridBleed.right);
        bleed.top = std::min(bleed.top, gridBleed.top);
    }
    return bleed;
}

void BaseRegularGridGenerator::setupCustomTextVariables(std::shared_ptr<ITextFormatter> formatter) const
{
    if (!formatter)
        return;
    formatter->setVariable("columns", std::to_string(m_columns));
    formatter->setVariable("rows", std::to_string(m_rows));
    formatter->setVariable("copies", "n/a");
}

void BaseRegularGridGenerator::afterProcessingGrid(Sheet& sheet, const GeneratorGPP& gpp) const
{
    const SizeTemplate<double> cell = cellLayoutSize(gpp.cellSize);
    if (m_columns > 1) {
        // Strip i fills the gutter between columns i and i + 1, each starting one cell after the
        // previous strip's end. From left 0 with cells of 100 and gaps "5 10" the strips are 100
        // to 105 and 205 to 215. A zero gap still adds a strip, of no width.
        double previousRight = gpp.gridRect.left;
        for (int i = 0; i <= m_columns - 2; ++i) {
            GapStrip strip;
            strip.vertical = true;
            strip.rect.left = previousRight + cell.width;
            strip.rect.right = strip.rect.left + gap(gpp.gapsHorizontal, static_cast<unsigned long>(i));
            strip.rect.bottom = gpp.gridRect.bottom;
            strip.rect.top = gpp.gridRect.top;
            previousRight = strip.rect.right;
            sheet.gaps.push_back(strip);
        }
    }
    if (m_rows > 1) {
        // Rows run downwards, so the walk starts at the grid's top and subtracts.
        double previousBottom = gpp.gridRect.top;
        for (int i = 0; i <= m_rows - 2; ++i) {
            GapStrip strip;
            strip.vertical = false;
            strip.rect.top = previousBottom - cell.height;
            strip.rect.bottom = strip.rect.top - gap(gpp.gapsVertical, static_cast<unsigned long>(i));
            strip.rect.left = gpp.gridRect.left;
            strip.rect.right = gpp.gridRect.right;
            previousBottom = strip.rect.bottom;
            sheet.gaps.push_back(strip);
        }
    }
}

void BaseRegularGridGenerator::afterProcessingSheet(Sheet& sheet, const sImpositionStatus&,
                                                    const SheetImpositionParameters&) const
{
    // The text is looked up with its placeholders still in it, so one translation serves all grid
    // sizes.
    std::string text = translation::get("{cols}x{rows} pages grid");
    translation::fmt(text, "{cols}", m_columns);
    translation::fmt(text, "{rows}", m_rows);
    sheet.descriptions.push_back(text);
}

SheetRowCol BaseRegularGridGenerator::computeDoublesidePage(const SheetRowCol& position, int rows,
                                                            int columns)
{
    // A front and its back share 2n consecutive pages, and k is the page's place among them. In a
    // 2 x 1 grid the front takes pages 0 and 2 and the back 3 and 1, so page 1 lies behind page 0.
    // The result is the position that the same page would have in plain reading order.
    const std::uint64_t n = static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(columns);
    const std::uint64_t cols = static_cast<std::uint64_t>(columns);
    std::uint64_t sheet = position.sheet;
    std::uint64_t k = 0;
    if (position.sheet % 2 == 0) {
        k = 2 * (position.row * cols + position.column);
        // The second half of the pair's pages is numbered as the next sheet, so k drops by n.
        if (k >= n) {
            sheet += 1;
            k -= n;
        }
    } else {
        k = 2 * (position.row * cols + (cols - 1 - position.column)) + 1;
        if (k >= n)
            k -= n;
        else
            sheet -= 1;
    }
    return {sheet, k / cols, k % cols};
}

unsigned long GeneratorNUp::GetSheetCount() const
{
    const double cells = static_cast<double>(m_columns) * static_cast<double>(m_rows);
    auto count = static_cast<unsigned long>(std::ceil(m_sourcePages / cells));
    // A pair spreads its pages over both sides, so the back must exist even when one side could
    // hold them all: 2 pages on 4 cells need 2 sheets, with page 1 on the back.
    if (m_doubleSided && count % 2 == 1)
        ++count;
    return count;
}

void GeneratorNUp::setupCustomTextVariables(std::shared_ptr<ITextFormatter> formatter) const
{
    BaseRegularGridGenerator::setupCustomTextVariables(formatter);
    if (formatter)
        formatter->setVariable("layout", translation::get("N-Up"));
}

void GeneratorNUp::ImposePage(unsigned long sheetIndex, int column, int row,
                              LayoutPageDescriptor& descriptor) const
{
    SheetRowCol position{sheetIndex, static_cast<std::uint64_t>(row), static_cast<std::uint64_t>(column)};
    if (m_doubleSided)
        position = computeDoublesidePage(position, m_rows, m_columns);
    const std::uint64_t index = static_cast<std::uint64_t>(m_columns) * static_cast<std::uint64_t>(m_rows) * position.sheet +
                                position.column + position.row * static_cast<std::uint64_t>(m_columns);
    // The page count is raised to at least 0 before the cast, as a negative one would turn into a
    // huge unsigned limit.
    descriptor.pageIndex = index < static_cast<std::uint64_t>(std::max(0, m_sourcePages))
                               ? static_cast<std::int64_t>(index)
                               : -1;
}

} // namespace pdf::imposition
