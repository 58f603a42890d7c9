/*
 * Checks the lines and rectangles that the mark processors append to a sheet for one cell at a
 * time. Process receives the sheet, the cell's descriptor and its rectangle; the descriptor
 * decides whether and where marks appear, the rectangle where they start. Crop and perforation
 * marks are stored as pairs, a wider underlay followed by the visible line, so the tests read the
 * odd indexes. A descriptor without a page leaves the sheet unchanged in all three processors.
 */
#include "pdf/imposition/BaseRegularGridGenerator.h"
#include "pdf/imposition/MarkProcessors.h"

#include <gtest/gtest.h>

using namespace pdf::imposition;
using Rect = pdf::RectTemplate<double>;
using pdf::LineParameters;

TEST(MarkProcessors, CropMarksOnOuterEdgesOnly)
{
    const GeneratorNUp generator(4, 2, 2, false, "", false);
    // Real grid content is needed here because a descriptor built by hand has no edge bits, and
    // the outer-only setting would then find no edge to mark.
    const LayoutSheetDescriptor content = generator.GetSheetContent(0);
    const PageProcessor_AddCropmarks marks(2, 10, 0.5, false, false, true, 0, pdf::eColor::SeparationAll);
    Sheet sheet(pdf::SizeTemplate<double>{200, 200});
    marks.Process(sheet, content[0], {0, 100, 100, 200}, {});
    // Top-left cell: bits 0x2, 0x4, 0x8 and 0x1 in table order, each drawn twice.
    ASSERT_EQ(sheet.lines.size(), 8u);
    // The underlay must precede its visible line, and it is wider, 0.75 against 0.5, so it shows
    // on both sides of it.
    const LineParameters& underlay = sheet.lines[0];
    const LineParameters& visible = sheet.lines[1];
    EXPECT_EQ(underlay.colorName, "$Separation::AllEmpty");
    EXPECT_DOUBLE_EQ(underlay.width, 0.75);
    EXPECT_TRUE(underlay.dashPattern.empty());
    EXPECT_EQ(visible.colorName, pdf::ColorUtility::standardColorToString(pdf::eColor::SeparationAll));
    EXPECT_DOUBLE_EQ(visible.width, 0.5);
    // 0x2: horizontal at the top edge, leftwards from 2 points left of the corner.
    EXPECT_EQ(visible.from, (pdf::PointTemplate<double>{-2, 200}));
    EXPECT_EQ(visible.to, (pdf::PointTemplate<double>{-12, 200}));
    // 0x4: vertical at the left edge, upwards.
    EXPECT_EQ(sheet.lines[3].from, (pdf::PointTemplate<double>{0, 202}));
    EXPECT_EQ(sheet.lines[3].to, (pdf::PointTemplate<double>{0, 212}));
    // 0x8: top-right, upwards; 0x1: bottom-left, leftwards.
    EXPECT_EQ(sheet.lines[5].from, (pdf::PointTemplate<double>{100, 202}));
    EXPECT_EQ(sheet.lines[7].from, (pdf::PointTemplate<double>{-2, 100}));

    Sheet inner(pdf::SizeTemplate<double>{200, 200});
    // Without the outer-only setting the clear edge bits do not matter: all 8 marks appear, twice
    // each. The inside setting reverses the direction, so the mark at the top-left corner runs
    // right, from 0 + 2 to 2 + 10.
    const PageProcessor_AddCropmarks inside(2, 10, 0.5, true, false, false, 0, pdf::eColor::SeparationAll);
    inside.Process(inner, LayoutPageDescriptor(0), {0, 0, 100, 100}, {});
    ASSERT_EQ(inner.lines.size(), 16u);
    EXPECT_EQ(inner.lines[1].from, (pdf::PointTemplate<double>{2, 100}));
    EXPECT_EQ(inner.lines[1].to, (pdf::PointTemplate<double>{12, 100}));
    EXPECT_TRUE(inner.lines[1].flag2);

    Sheet empty(pdf::SizeTemplate<double>{200, 200});
    const PageProcessor_AddCropmarks skipping(2, 10, 0.5, false, true, false, 0, pdf::eColor::SeparationAll);
    // The default page index of -1 is what suppresses the marks.
    skipping.Process(empty, LayoutPageDescriptor(), {0, 0, 100, 100}, {});
    EXPECT_TRUE(empty.lines.empty());
}

TEST(MarkProcessors, DashPatterns)
{
    LineParameters dashed;
    dashed.to = {100, 0};
    // The dash length is adjusted to the line instead of being fixed: 100 points are cut into 33
    // pieces of about 3.03.
    setupDashedLine(dashed, 1);
    ASSERT_EQ(dashed.dashPattern.size(), 2u);
    EXPECT_FLOAT_EQ(dashed.dashPattern[0], 100.0f / 33);

    LineParameters dotted;
    dotted.to = {0, 2};
    // A line only 2 points long is still cut into three pieces, so the dots shrink below the line
    // width of 1.
    setupDottedLine(dotted, 1);
    ASSERT_EQ(dotted.dashPattern.size(), 2u);
    EXPECT_FLOAT_EQ(dotted.dashPattern[0], 2.0f / 3);

    LineParameters dots;
    dots.to = {30, 0};
    // Here 30 / 2 gives 15 whole pieces, an odd number, so dot and gap keep the line width and the
    // line begins and ends with a dot.
    setupDottedLine(dots, 2);
    EXPECT_EQ(dots.dashPattern, (std::vector<float>{2, 2}));
}

TEST(MarkProcessors, PerforationPositionsRunFromTheSide)
{
    // The distances add up from the chosen side: with the left edge at 50 they give 60, 70 and 80,
    // not three marks at 60.
    const PageProcessor_AddPerforationMarks marks(pdf::ePageSide::Left, {10, 10, 10}, 3, 5, 1, false,
                                                  true, false, pdf::eColor::SeparationAll);
    Sheet sheet(pdf::SizeTemplate<double>{200, 200});
    marks.Process(sheet, LayoutPageDescriptor(0), {50, 50, 150, 150}, {});
    // Three positions, two marks each, each drawn twice.
    ASSERT_EQ(sheet.lines.size(), 12u);
    const double expectedX[] = {60, 70, 80};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // A position owns four lines: the pair above the cell, then the pair below. Both start 3
        // points outside the cell and are 5 long, so they end at 150 + 3 + 5 = 158 and 50 - 3 - 5
        // = 42.
        const LineParameters& above = sheet.lines[4 * i + 1];
        EXPECT_DOUBLE_EQ(above.from.x, expectedX[i]);
        EXPECT_DOUBLE_EQ(above.from.y, 153);
        EXPECT_DOUBLE_EQ(above.to.y, 158);
        EXPECT_FALSE(above.dashPattern.empty());
        const LineParameters& below = sheet.lines[4 * i + 3];
        EXPECT_DOUBLE_EQ(below.from.y, 47);
        EXPECT_DOUBLE_EQ(below.to.y, 42);
    }

    // A turned cell measures from the next side: side 0 + 90 degrees runs down from the top.
    Sheet turned(pdf::SizeTemplate<double>{200, 200});
    LayoutPageDescriptor descriptor(0);
    descriptor.rotation = 90;
    marks.Process(turned, descriptor, {50, 50, 150, 150}, {});
    ASSERT_EQ(turned.lines.size(), 12u);
    // The first position is now 150 - 10 = 140, and its mark lies to the left of the cell, at 50 -
    // 3 = 47.
    EXPECT_DOUBLE_EQ(turned.lines[1].from.y, 140);
    EXPECT_DOUBLE_EQ(turned.lines[1].from.x, 47);

    Sheet none(pdf::SizeTemplate<double>{200, 200});
    marks.Process(none, LayoutPageDescriptor(), {50, 50, 150, 150}, {});
    EXPECT_TRUE(none.lines.empty());
}

TEST(MarkProcessors, TrimLineOutlinesNonEmptyCells)
{
    const PageProcessor_AddTrimLine outline(0.25, 1, pdf::eColor::SeparationAll);
    Sheet sheet(pdf::SizeTemplate<double>{200, 200});
    outline.Process(sheet, LayoutPageDescriptor(), {0, 0, 10, 10}, {});
    EXPECT_TRUE(sheet.rectangles.empty());
    // The same sheet is used again, so the count of one also confirms that the empty cell added
    // nothing.
    outline.Process(sheet, LayoutPageDescriptor(2), {0, 0, 10, 10}, {});
    ASSERT_EQ(sheet.rectangles.size(), 1u);
    // The outline lies 1 point outside the cell on each side, so it is 12 points wide for a cell
    // of 10.
    EXPECT_EQ(sheet.rectangles[0].rect, (Rect{-1, -1, 11, 11}));
    EXPECT_EQ(sheet.rectangles[0].fillColorName, "$Null");
    EXPECT_DOUBLE_EQ(sheet.rectangles[0].width, 0.25);
}
