/*
 * Checks how an N-up generator spreads pages over sheets and turns cell numbers into geometry.
 * Page order, edge flags and rotation come from GetSheetContent, while box sizes are computed
 * separately from a cell size and two gap lists. Cells are numbered row by row from the top left,
 * and y grows upwards, so lower rows have smaller y values. The later tests cover what the
 * generator adds to a sheet after layout and how it picks its own grid for a given area.
 */
#include "pdf/imposition/BaseRegularGridGenerator.h"

#include <gtest/gtest.h>

#include <vector>

using namespace pdf::imposition;

namespace {

std::vector<std::int64_t> pagesOf(const GeneratorNUp& generator, unsigned long sheet)
{
    std::vector<std::int64_t> pages;
    // Empty cells are kept as -1, so the vector has one entry per cell and also shows where the
    // gaps in a sheet fall.
    for (const LayoutPageDescriptor& descriptor : generator.GetSheetContent(sheet))
        pages.push_back(descriptor.pageIndex);
    return pages;
}

} // namespace

TEST(GridGenerator, NUpSheetsInReadingOrder)
{
    const GeneratorNUp simplex(7, 2, 2, false, "", false);
    EXPECT_EQ(simplex.GetSheetCount(), 2u);
    EXPECT_EQ(pagesOf(simplex, 0), (std::vector<std::int64_t>{0, 1, 2, 3}));
    EXPECT_EQ(pagesOf(simplex, 1), (std::vector<std::int64_t>{4, 5, 6, -1}));

    // Duplex counts sides and rounds up to whole leaves: 9 pages at 8 per leaf need 2 leaves,
    // hence 4 sides, where simplex needs only 3.
    EXPECT_EQ(GeneratorNUp(7, 2, 2, true, "", false).GetSheetCount(), 2u);
    EXPECT_EQ(GeneratorNUp(9, 2, 2, true, "", false).GetSheetCount(), 4u);
    EXPECT_EQ(GeneratorNUp(9, 2, 2, false, "", false).GetSheetCount(), 3u);

    // The back is mirrored left to right so that pages meet through the paper: page 1 sits on the
    // right of the back, behind page 0 on the left of the front.
    const GeneratorNUp duplex(4, 2, 1, true, "", false);
    EXPECT_EQ(pagesOf(duplex, 0), (std::vector<std::int64_t>{0, 2}));
    EXPECT_EQ(pagesOf(duplex, 1), (std::vector<std::int64_t>{3, 1}));
}

TEST(GridGenerator, EdgeFlagsAndFlips)
{
    const GeneratorNUp single(1, 1, 1, false, "", false);
    EXPECT_EQ(single.GetSheetContent(0).at(0).edgeFlags, 0xffu);

    const GeneratorNUp grid(4, 2, 2, false, "", false);
    // Bits 0x3 mean the left edge of the grid, 0xc the top, 0x30 the right and 0xc0 the bottom. A
    // corner cell has two of these pairs, and a lone cell has all four.
    const LayoutSheetDescriptor content = grid.GetSheetContent(0);
    EXPECT_EQ(content[0].edgeFlags, 0x3u | 0xcu);
    EXPECT_EQ(content[1].edgeFlags, 0x30u | 0xcu);
    EXPECT_EQ(content[2].edgeFlags, 0x3u | 0xc0u);
    EXPECT_EQ(content[3].edgeFlags, 0x30u | 0xc0u);
    for (const LayoutPageDescriptor& descriptor : content)
        EXPECT_EQ(descriptor.rotation, 0);

    // The two rules repeat over the cell number, so in a grid of two columns the whole right
    // column is turned.
    const GeneratorNUp flipped(4, 2, 2, false, "0 1", false);
    const LayoutSheetDescriptor turned = flipped.GetSheetContent(0);
    EXPECT_EQ(turned[0].rotation, 0);
    EXPECT_EQ(turned[1].rotation, 180);
    EXPECT_EQ(turned[2].rotation, 0);
    EXPECT_EQ(turned[3].rotation, 180);
}

TEST(GridGenerator, CellGeometry)
{
    const GapsList gapsH("10");
    const GapsList gapsV("20");
    const GeneratorNUp generator(6, 3, 2, false, "", false);
    const pdf::SizeTemplate<double> cell{100, 50};
    const auto grid = generator.computeGridSize(cell, &gapsH, &gapsV);
    EXPECT_EQ(grid.width, 3 * 100 + 2 * 10);
    EXPECT_EQ(grid.height, 2 * 50 + 20);

    // Cell 4: row 1, column 1, relative to the grid's top-left corner.
    const auto trim = generator.computeTrimBox(4, {0, 0}, cell, &gapsH, &gapsV);
    EXPECT_EQ(trim, (pdf::RectTemplate<double>{110, -120, 210, -70}));

    // Inner edges reach the middle of the gap, outer edges the grid bleed.
    const pdf::RectTemplate<double> gridBleed{-300, -420, 620, 300};
    const auto bleed = generator.computeBleedBox(4, cell, trim, gridBleed, &gapsH, &gapsV);
    EXPECT_EQ(bleed, (pdf::RectTemplate<double>{105, -420, 215, -60}));

    // The last constructor argument swaps cell width and height; with a single cell no gap is
    // added.
    const GeneratorNUp turned(1, 1, 1, false, "", true);
    const auto turnedGrid = turned.computeGridSize(cell, &gapsH, &gapsV);
    EXPECT_EQ(turnedGrid.width, 50);
    EXPECT_EQ(turnedGrid.height, 100);

    // Mirroring reverses the column within its row: cell 0 of three columns becomes 2, and the
    // middle cell 4 stays put.
    EXPECT_EQ(generator.page(0, true), 2);
    EXPECT_EQ(generator.page(4, true), 4);
    EXPECT_EQ(generator.page(5, false), 5);
}

TEST(GridGenerator, GutterStripsAndNotes)
{
    const GapsList gapsH("10");
    const GapsList gapsV("0");
    const GeneratorNUp generator(4, 2, 2, false, "", false);
    Sheet sheet(pdf::SizeTemplate<double>{210, 100});
    GeneratorGPP gpp;
    gpp.cellSize = {100, 50};
    gpp.gridRect = {0, 0, 210, 100};
    gpp.gapsHorizontal = &gapsH;
    gpp.gapsVertical = &gapsV;
    generator.afterProcessingGrid(sheet, gpp);
    ASSERT_EQ(sheet.gaps.size(), 2u);
    EXPECT_TRUE(sheet.gaps[0].vertical);
    EXPECT_EQ(sheet.gaps[0].rect, (pdf::RectTemplate<double>{100, 0, 110, 100}));
    EXPECT_FALSE(sheet.gaps[1].vertical);
    // A gap of 0 still yields a strip, here of no height at y = 50, so code that reads the strips
    // has to accept empty rectangles.
    EXPECT_EQ(sheet.gaps[1].rect, (pdf::RectTemplate<double>{0, 50, 210, 50}));
    EXPECT_EQ(sheet.gaps[1].kind, 1);

    generator.afterProcessingSheet(sheet, {}, {});
    ASSERT_EQ(sheet.descriptions.size(), 1u);
    EXPECT_EQ(sheet.descriptions[0], "2x2 pages grid");
}

TEST(GridGenerator, FitToSize)
{
    GeneratorNUp generator(10, 1, 1, false, "", false);
    const GapsList gaps("10");
    generator.fitToSize({320, 100}, {100, 50}, &gaps, &gaps);
    EXPECT_EQ(generator.targetColumns(), 3); // 100 + 10 + 100 + 10 + 100 = 320
    EXPECT_EQ(generator.targetRows(), 1);    // 50 + 10 + 50 > 100
    // By width alone 27 such cells would fit (27 * 2 + 26 * 10 = 314), but a cell this narrow
    // gives one column. The call also replaces the 3 columns set before.
    generator.fitToSize({320, 100}, {2, 50}, &gaps, &gaps);
    EXPECT_EQ(generator.targetColumns(), 1);
    EXPECT_EQ(generator.targetRows(), 1);
}
