/*
 * Checks how a SheetBuilder lays a generator's sheet content out as cells and how
 * PageProcessor_AddPage turns one cell into a page placement. The builder tests pass
 * GetSheetContent() to GenerateSheet(), which calls the added processor for each cell; a recording
 * processor notes the trim and bleed rectangles it receives. The placement tests call Process()
 * directly with hand-made rectangles, so they need neither builder nor generator. Rectangles are
 * written left, bottom, right, top with y growing upwards. The last test pins down that the
 * builder deletes the processors given to it.
 */
#include "pdf/imposition/BaseRegularGridGenerator.h"
#include "pdf/imposition/SheetBuilder.h"

#include <gtest/gtest.h>

#include <QTransform>

#include <cmath>
#include <random>

using namespace pdf::imposition;
using Rect = pdf::RectTemplate<double>;

namespace {

// Each edge is compared on its own, so a failure tells which edge is off. The default tolerance
// only absorbs floating-point rounding.
void expectRectNear(const Rect& actual, const Rect& expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.left, expected.left, tolerance);
    EXPECT_NEAR(actual.bottom, expected.bottom, tolerance);
    EXPECT_NEAR(actual.right, expected.right, tolerance);
    EXPECT_NEAR(actual.top, expected.top, tolerance);
}

// A recording processor: the cells the builder hands out.
struct Cell
{
    LayoutPageDescriptor descriptor;
    Rect trim;
    Rect bleed;
};

// Handed to AddProcessor() as a bare new, because the builder takes ownership. Process() is const,
// so the cells are collected through a pointer to a vector that the test keeps.
class RecordingProcessor : public IPageProcessor
{
public:
    explicit RecordingProcessor(std::vector<Cell>* cells) : m_cells(cells) {}
    void Process(Sheet& sheet, const LayoutPageDescriptor& descriptor, const Rect& trim,
                 const Rect& bleed) const override
    {
        m_cells->push_back({descriptor, trim, bleed});
        // Leaves a placement on the sheet as well, one for each cell.
        sheet.placements.push_back({descriptor.pageIndex, bleed, trim, {}, 0});
    }

private:
    // Not owned: the vector has to be alive whenever the builder generates a sheet.
    std::vector<Cell>* m_cells;
};

} // namespace

TEST(SheetBuilder, GridBleedReachesBeyondTheSheetAndMeetsInTheGap)
{
    const auto generator = std::make_shared<GeneratorNUp>(1, 1, 1, false, "", false);
    {
        // The page is as large as the sheet and there is no grid, so no neighbour limits the
        // bleed. It runs 300 past the trim on each side: 0 - 300 = -300 and 100 + 300 = 400.
        SheetBuilder builder({100, 100}, {}, "", "", {100, 100}, false, {}, nullptr);
        std::vector<Cell> cells;
        builder.AddProcessor(new RecordingProcessor(&cells));
        Sheet sheet(pdf::SizeTemplate<double>{100, 100});
        builder.GenerateSheet(sheet, generator, generator->GetSheetContent(0), 0, 1);
        ASSERT_EQ(cells.size(), 1u);
        expectRectNear(cells[0].trim, {0, 0, 100, 100});
        expectRectNear(cells[0].bleed, {-300, -300, 400, 400});
    }
    {
        // Two copies across, one down, with a horizontal gap of 20. The sheet width of 220 is
        // exactly 100 + 20 + 100.
        const GridStepAndRepeat twoAcross{2, 1, 20, 0};
        SheetBuilder builder({220, 100}, {}, "", "", {100, 100}, false, {}, &twoAcross);
        std::vector<Cell> cells;
        builder.AddProcessor(new RecordingProcessor(&cells));
        Sheet sheet(pdf::SizeTemplate<double>{220, 100});
        builder.GenerateSheet(sheet, generator, generator->GetSheetContent(0), 0, 1);
        ASSERT_EQ(cells.size(), 2u);
        // Neighbouring bleeds share the gap equally and meet in its middle: 100 + 20 / 2 = 110.
        // The second trim starts after the whole gap, at 120. If either bleed went further, one
        // copy would paint over the other's share.
        EXPECT_DOUBLE_EQ(cells[0].bleed.right, 110);
        EXPECT_DOUBLE_EQ(cells[1].trim.left, 120);
        EXPECT_DOUBLE_EQ(cells[1].bleed.left, 110);
        // Two columns have one gap between them. Its rectangle spans the full gap from trim to
        // trim, not the halves given to the bleeds.
        ASSERT_EQ(sheet.gaps.size(), 1u);
        EXPECT_TRUE(sheet.gaps[0].vertical);
        expectRectNear(sheet.gaps[0].rect, {100, 0, 120, 100});
        ASSERT_EQ(sheet.descriptions.size(), 2u);
        EXPECT_EQ(sheet.descriptions[1], "2x1 grid copies");
    }
}

TEST(SheetBuilder, PagePlacementStretchesTrimOntoCell)
{
    struct Case
    {
        int rotation;
        double sx;
        double sy;
    };
    const Case cases[] = {{0, 2, 1}, {90, 1, 2}, {180, 2, 1}, {270, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        const Rect source{0, 0, 100, 200};
        // The source bleed equals the source trim, so the page has nothing to show outside the
        // cell.
        PageProcessor_AddPage processor(1, source, source);
        Sheet sheet(pdf::SizeTemplate<double>{200, 200});
        LayoutPageDescriptor descriptor(0);
        descriptor.rotation = c.rotation;
        const Rect cell{0, 0, 200, 200};
        // The cell's bleed is much larger than the cell and so cannot cut the clip; only the
        // page's own bleed limits it here.
        processor.Process(sheet, descriptor, cell, {-300, -300, 500, 500});
        ASSERT_EQ(sheet.placements.size(), 1u);
        const PagePlacement& placement = sheet.placements[0];
        EXPECT_EQ(placement.rotation, c.rotation);
        expectRectNear(placement.trimRect, cell);
        // The source bleed (= trim) mapped onto the sheet is the cell itself for every turn
        // (100 x 200 scaled by (2, 1) or by (1, 2) and turned).
        expectRectNear(placement.clipRect, cell);
        expectRectNear(placement.sourceRect, source);
    }
}

TEST(SheetBuilder, QuarterTurnIsClockwise)
{
    // The source's top-left corner must land at the cell's top-right after 90 degrees.
    const Rect source{0, 0, 100, 200};
    // Only the bleed's corner is visible, which reveals the direction of the turn. Page x 0 to 50
    // is scaled by 2 and runs down from the top, giving y 200 to 100; page y 150 to 200 keeps its
    // scale and becomes x 150 to 200. A counter-clockwise turn would put the clip at the left edge
    // instead.
    PageProcessor_AddPage processor(1, source, {0, 150, 50, 200}); // bleed = top-left quarter
    Sheet sheet(pdf::SizeTemplate<double>{200, 200});
    LayoutPageDescriptor descriptor(0);
    descriptor.rotation = 90;
    processor.Process(sheet, descriptor, {0, 0, 200, 200}, {-300, -300, 500, 500});
    ASSERT_EQ(sheet.placements.size(), 1u);
    // Page x runs down the cell, the page's top edge becomes the cell's right edge.
    expectRectNear(sheet.placements[0].clipRect, {150, 100, 200, 200});
}

TEST(SheetBuilder, PageIndexBounds)
{
    PageProcessor_AddPage processor(3, {0, 0, 10, 10}, {0, 0, 10, 10});
    Sheet sheet(pdf::SizeTemplate<double>{10, 10});
    // Page indexes count from 0, so with 3 pages index 3 is one past the end and nothing is
    // placed.
    processor.Process(sheet, LayoutPageDescriptor(3), {0, 0, 10, 10}, {0, 0, 10, 10});
    EXPECT_TRUE(sheet.placements.empty());
    // Index -1 is not treated as out of range: it gets a placement that keeps the -1. The size of
    // 1 below also confirms that the earlier call added nothing.
    processor.Process(sheet, LayoutPageDescriptor(-1), {0, 0, 10, 10}, {0, 0, 10, 10});
    ASSERT_EQ(sheet.placements.size(), 1u);
    EXPECT_EQ(sheet.placements[0].pageIndex, -1);
}

TEST(SheetBuilder, ZeroSizeCellGivesNanSource)
{
    PageProcessor_AddPage processor(1, {0, 0, 10, 10}, {0, 0, 10, 10});
    Sheet sheet(pdf::SizeTemplate<double>{10, 10});
    // A cell without width or height cannot be mapped back to the page. The placement is still
    // added, so code that reads sourceRect has to expect NaN.
    processor.Process(sheet, LayoutPageDescriptor(0), {5, 5, 5, 5}, {0, 0, 10, 10});
    ASSERT_EQ(sheet.placements.size(), 1u);
    // NaN is unequal even to itself, so an ordinary comparison could not test for it.
    EXPECT_TRUE(std::isnan(sheet.placements[0].sourceRect.left));
}

TEST(SheetBuilder, BackSidesAreMirrored)
{
    const auto generator = std::make_shared<GeneratorNUp>(4, 2, 1, true, "", false);
    // The margins of 10 and 90 leave 300 - 10 - 90 = 200, room for two cells 100 wide. They differ
    // on purpose here: with equal margins the grid would cover the same area on both sides.
    SheetBuilder builder({300, 100}, {10, 0, 90, 0}, "0", "0", {100, 100}, true, {}, nullptr);
    std::vector<Cell> cells;
    builder.AddProcessor(new RecordingProcessor(&cells));
    Sheet front(pdf::SizeTemplate<double>{300, 100});
    builder.GenerateSheet(front, generator, generator->GetSheetContent(0), 0, 2);
    Sheet back(pdf::SizeTemplate<double>{300, 100});
    builder.GenerateSheet(back, generator, generator->GetSheetContent(1), 1, 2);
    // Both sides record into the same vector, two cells each, so cells[2] is the first cell of the
    // back.
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_DOUBLE_EQ(cells[0].trim.left, 10);
    // The first cell of a back side lands at the right edge of the sheet's grid, mirrored.
    EXPECT_DOUBLE_EQ(cells[2].trim.right, 290);
    // Mirroring the front cell 10 to 110 on a sheet 300 wide gives 300 - 110 = 190 to 300 - 10 =
    // 290.
    EXPECT_DOUBLE_EQ(cells[2].trim.left, 190);
}

TEST(SheetBuilder, SourceRectMapsBackOntoClip)
{
    // The fixed seed repeats the same cases from run to run, so a failure can be reproduced.
    std::mt19937 random(42);
    // Sizes start at 10, which keeps the divisions by the source's width and height away from
    // zero.
    std::uniform_real_distribution<double> size(10, 400);
    std::uniform_real_distribution<double> position(-200, 200);
    const int rotations[] = {0, 90, 180, 270};
    for (int i = 0; i < 200; ++i) {
        // Only the left and bottom of this rectangle are used, as the random corner from which the
        // source is built.
        const Rect trim{position(random), position(random), 0, 0};
        const Rect source{trim.left, trim.bottom, trim.left + size(random), trim.bottom + size(random)};
        const Rect bleed{source.left - 5, source.bottom - 5, source.right + 5, source.top + 5};
        const double cellLeft = position(random);
        const double cellBottom = position(random);
        const Rect cell{cellLeft, cellBottom, cellLeft + size(random), cellBottom + size(random)};
        const Rect cellBleed{cell.left - 3, cell.bottom - 3, cell.right + 3, cell.top + 3};
        LayoutPageDescriptor descriptor(0);
        // Cycles through the four turns, so the 200 rounds test each of them 50 times.
        descriptor.rotation = rotations[i % 4];
        PageProcessor_AddPage processor(1, source, bleed);
        Sheet sheet(pdf::SizeTemplate<double>{1000, 1000});
        processor.Process(sheet, descriptor, cell, cellBleed);
        const PagePlacement& placement = sheet.placements.at(0);
        // Whatever the page's own bleed reaches, the clip has to stay inside the cell's bleed, or
        // it would paint into a neighbour.
        EXPECT_GE(placement.clipRect.left, cellBleed.left - 1e-9);
        EXPECT_GE(placement.clipRect.bottom, cellBleed.bottom - 1e-9);
        EXPECT_LE(placement.clipRect.right, cellBleed.right + 1e-9);
        EXPECT_LE(placement.clipRect.top, cellBleed.top + 1e-9);

        // Rebuild the placement and map the source rectangle forward: it covers the clip.
        const bool quarter = descriptor.rotation % 180 != 0;
        // After a quarter turn the page's width lies along the cell's height, so the cell's sides
        // swap. A 100 x 200 page in a 300 x 200 cell gets sx = 200 / 100 = 2 and sy = 300 / 200 =
        // 1.5.
        const double sx = (quarter ? cell.height() : cell.width()) / source.width();
        const double sy = (quarter ? cell.width() : cell.height()) / source.height();
        const double a = descriptor.rotation * M_PI / 180;
        // Qt applies the leftmost factor first: move the page's centre to the origin, scale, turn,
        // then move to the cell's centre. Scaling after the turn would need the two factors
        // swapped. At 90 degrees the matrix sends (1, 0) to (0, -1), which is clockwise with y
        // upwards.
        const QTransform m = QTransform::fromTranslate(-(source.left + source.right) / 2, -(source.bottom + source.top) / 2) *
                             QTransform::fromScale(sx, sy) *
                             QTransform(std::cos(a), -std::sin(a), std::sin(a), std::cos(a), 0, 0) *
                             QTransform::fromTranslate((cell.left + cell.right) / 2, (cell.bottom + cell.top) / 2);
        // QRectF expects the smaller y as its top, so the rectangle's bottom goes in first. For
        // the same reason mapped.top() is the lower edge on the sheet in the comparison below.
        const QRectF mapped = m.mapRect(QRectF(QPointF(placement.sourceRect.left, placement.sourceRect.bottom),
                                               QPointF(placement.sourceRect.right, placement.sourceRect.top)));
        expectRectNear({mapped.left(), mapped.top(), mapped.right(), mapped.bottom()}, placement.clipRect, 1e-6);
    }
}

TEST(SheetBuilder, ProcessorsAreOwnedAndRemoved)
{
    // Keeps a count of living instances, raised on construction and lowered on destruction, so a
    // leak leaves it above 0 and a double delete takes it below.
    struct Counting : IPageProcessor
    {
        explicit Counting(int* alive) : m_alive(alive) { ++*m_alive; }
        ~Counting() override { --*m_alive; }
        void Process(Sheet&, const LayoutPageDescriptor&, const Rect&, const Rect&) const override {}
        int* m_alive;
    };
    int alive = 0;
    {
        SheetBuilder builder({1, 1}, {}, nullptr, nullptr, {1, 1}, false, {}, nullptr);
        builder.AddProcessor(new Counting(&alive));
        builder.AddProcessor(new Counting(&alive));
        EXPECT_EQ(alive, 2);
        // Deletes the processors at once and leaves the builder usable, as the next AddProcessor()
        // shows.
        builder.RemoveProcessors();
        EXPECT_EQ(alive, 0);
        // Left in place on purpose: the end of the scope has to delete it through the builder's
        // destructor.
        builder.AddProcessor(new Counting(&alive));
    }
    EXPECT_EQ(alive, 0);
}
