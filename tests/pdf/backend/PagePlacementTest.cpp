/*
 * Checks the arithmetic of page placement without writing a PDF: turning a page into its displayed
 * box, fitting a source rectangle onto a target, and cutting a target into tiles. Matrices are
 * judged mainly by where they send points, so the cases state geometry rather than coefficients.
 * Source rectangles are in displayed space, which is the page after its own rotation with its
 * lower left corner still at that of the media box. Unusable input is expected to throw, whereas a
 * target without extent gives an empty list of tiles.
 */
#include "pdf/PagePlacement.h"

#include "toolbox/error/Error.h"

#include <gtest/gtest.h>

#include <cmath>

using pdf::PlacementTile;
using pdf::RectTemplate;
using pdf::Transform2D;

namespace {

// The tolerance of 1e-9 takes up the rounding of chained matrices. The input point is printed on
// failure, since the loops call this with many points.
void expectMaps(const Transform2D& m, double x, double y, double ex, double ey)
{
    const auto p = m.map({x, y});
    EXPECT_NEAR(p.x, ex, 1e-9) << "(" << x << ", " << y << ")";
    EXPECT_NEAR(p.y, ey, 1e-9) << "(" << x << ", " << y << ")";
}

} // namespace

TEST(PagePlacement, ApplyPageRotationTurnsClockwiseIntoTheFirstQuadrant)
{
    Transform2D unchanged;
    // 45 is not a multiple of 90, and the matrix has to stay as it was.
    pdf::applyPageRotation(unchanged, 45, 100, 50);
    EXPECT_TRUE(unchanged.isIdentity());

    // For the 100 by 50 page a turn of 90 sends (x, y) to (y, 100 - x), so (100, 0) lands on the
    // origin. A turn of 270 sends it to (50 - y, x). Negative angles count the other way round:
    // -270 acts as 90 and -90 as 270.
    const struct
    {
        int degrees;
        double x, y, ex, ey;
    } cases[] = {
        {90, 0, 0, 0, 100},    {90, 100, 0, 0, 0},   {-270, 100, 50, 50, 0},
        {180, 0, 0, 100, 50},  {-180, 100, 50, 0, 0}, {270, 0, 0, 50, 0},
        {-90, 100, 50, 0, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        Transform2D m;
        pdf::applyPageRotation(m, c.degrees, 100, 50);
        expectMaps(m, c.x, c.y, c.ex, c.ey);
    }
}

TEST(PagePlacement, MatrixFitsTheSourceRectangleIntoTheTarget)
{
    const RectTemplate<double> media{0, 0, 200, 100};
    // The scales are (110 - 10) / 200 and (60 - 10) / 100, both 0.5, and the offsets are the
    // target's corner.
    const Transform2D m =
        pdf::computePagePlacementMatrix(media, 0, {10, 10, 110, 60}, 0, 0, media);
    EXPECT_DOUBLE_EQ(m.a, 0.5);
    EXPECT_DOUBLE_EQ(m.d, 0.5);
    EXPECT_DOUBLE_EQ(m.e, 10);
    EXPECT_DOUBLE_EQ(m.f, 10);
    EXPECT_EQ(m.b, 0);
    EXPECT_EQ(m.c, 0);

    // A page turned by 90 degrees, its displayed box filling the same-sized target.
    const Transform2D turned = pdf::computePagePlacementMatrix(media, 90, {0, 0, 100, 200}, 0, 0,
                                                               {0, 0, 100, 200});
    // The turn sends (x, y) to (y, 200 - x), so (50, 30) arrives at (30, 150). The scale is 1,
    // which leaves the rotation alone to be seen.
    expectMaps(turned, 0, 0, 0, 200);
    expectMaps(turned, 200, 0, 0, 0);
    expectMaps(turned, 50, 30, 30, 150);
}

TEST(PagePlacement, MirrorsAboutTheSourceCentreInDoublePrecision)
{
    // Flag 1 mirrors left to right, flag 2 top to bottom, and 3 does both. A width of 101 puts the
    // mirror axis at 50.5 and the last source has its axis at (40.5 + 140.5) / 2 = 90.5; an axis
    // cut to whole numbers would make the corners miss the target's edges.
    const struct
    {
        const char* name;
        RectTemplate<double> media;
        RectTemplate<double> source;
        int flags;
    } cases[] = {
        {"odd width at origin, left-right", {0, 0, 101, 50}, {0, 0, 101, 50}, 1},
        {"corner off the origin, left-right", {20, 30, 121, 80}, {20, 30, 121, 80}, 1},
        {"corner off the origin, top-bottom", {20, 30, 121, 80}, {20, 30, 121, 80}, 2},
        {"part of the page, both", {-10, -10, 190, 90}, {40.5, 0.25, 140.5, 50.75}, 3},
    };
    const RectTemplate<double> target{0, 0, 300, 100};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Transform2D m =
            pdf::computePagePlacementMatrix(c.media, 0, target, 0, c.flags, c.source);
        // The source's corners in user space: the displayed space is offset by the media box.
        const double l = c.source.left, r = c.source.right;
        const double b = c.source.bottom, t = c.source.top;
        const bool lr = c.flags & 1, tb = c.flags & 2;
        // Unmirrored, the lower left corner goes to (0, 0) and the upper right one to (300, 100).
        // Each flag swaps the two edges of its own direction only.
        expectMaps(m, l, b, lr ? 300 : 0, tb ? 100 : 0);
        expectMaps(m, r, t, lr ? 0 : 300, tb ? 0 : 100);
    }

    // Turned pages are mirrored in their displayed space: the user-space points that show at
    // the source's displayed lower-left and upper-right corners trade places.
    const struct
    {
        const char* name;
        RectTemplate<double> media;
        int rotation;
        RectTemplate<double> source;
        int flags;
        double lowerLeftX, lowerLeftY, upperRightX, upperRightY; // in user space
        double lowerLeftToX, lowerLeftToY;
    } turned[] = {
        {"90, corner off the origin, left-right", {20, 30, 121, 80}, 90, {20, 30, 70, 131}, 1,
         121, 30, 20, 80, 300, 0},
        {"270, corner off the origin, top-bottom", {20, 30, 121, 80}, 270, {20, 30, 70, 131}, 2,
         20, 80, 121, 30, 0, 100},
        {"180, part of the page, both", {0, 0, 200, 100}, 180, {50, 25, 150, 75}, 3, 150, 75, 50,
         25, 300, 100},
    };
    // In the first case the user-space corner (121, 30) shows at the lower left once the page is
    // turned by 90, and the left-right flag then sends it to (300, 0).
    for (const auto& c : turned) {
        SCOPED_TRACE(c.name);
        const Transform2D m =
            pdf::computePagePlacementMatrix(c.media, c.rotation, target, 0, c.flags, c.source);
        expectMaps(m, c.lowerLeftX, c.lowerLeftY, c.lowerLeftToX, c.lowerLeftToY);
        // The opposite corner of the source must land on the opposite corner of the 300 by 100
        // target, so its position follows by subtraction.
        expectMaps(m, c.upperRightX, c.upperRightY, 300 - c.lowerLeftToX, 100 - c.lowerLeftToY);
    }
}

TEST(PagePlacement, RefusesASourceWithoutArea)
{
    const RectTemplate<double> media{0, 0, 200, 100};
    // One source lacks width, the other height, and a scale is a target side divided by a source
    // side. The second call adds both rotations and a mirroring, so the refusal has to hold on
    // that way as well.
    for (const RectTemplate<double>& source :
         {RectTemplate<double>{0, 0, 0, 100}, RectTemplate<double>{0, 50, 200, 50}}) {
        EXPECT_THROW(pdf::computePagePlacementMatrix(media, 0, {0, 0, 10, 10}, 0, 0, source),
                     toolbox::error::exception);
        EXPECT_THROW(pdf::computePagePlacementMatrix(media, 90, {0, 0, 10, 10}, 90, 1, source),
                     toolbox::error::exception);
    }
    // Here the source is sound and the target has the edge that is not a number.
    EXPECT_THROW(pdf::computePagePlacementMatrix(media, 0, {0, 0, NAN, 10}, 0, 0, media),
                 toolbox::error::exception);
}

TEST(PagePlacement, TilesRunAcrossTheTargetAndCutTheLastOne)
{
    // Source 30 × 10, target 100 × 10: tiles 30 wide, the last 10 wide.
    const RectTemplate<double> source{0, 0, 30, 10};
    // At rotation 0 the scale comes from the heights, 10 / 10 = 1, and the tile width from the
    // scaled source width.
    const auto tiles = pdf::planTiles(source, {0, 0, 100, 10}, 0);
    // An assertion, because the lines below index up to tiles[3].
    ASSERT_EQ(tiles.size(), 4u);
    const double lefts[] = {0, 30, 60, 90};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(tiles[i].target.left, lefts[i]);
        EXPECT_DOUBLE_EQ(tiles[i].target.bottom, 0);
        EXPECT_DOUBLE_EQ(tiles[i].target.top, 10);
    }
    EXPECT_DOUBLE_EQ(tiles[3].target.right, 100);
    EXPECT_DOUBLE_EQ(tiles[3].source.left, 0);
    EXPECT_DOUBLE_EQ(tiles[3].source.right, 10); // the leftmost third of the source
    EXPECT_DOUBLE_EQ(tiles[0].source.right, 30);
}

TEST(PagePlacement, VerticalTilesRunDownwardsOrUpwards)
{
    // Rotation 90 or 270: k = target width / source height = 2, tile height 60.
    const RectTemplate<double> source{0, 0, 30, 10};
    const RectTemplate<double> target{0, 0, 20, 100};

    // At 90 the first tile hangs from the top edge, from 100 down to 40. Only 40 of 60 units are
    // left for the second, which therefore shows 40 / 2 = 20 units of the source's width.
    const auto down = pdf::planTiles(source, target, 90);
    ASSERT_EQ(down.size(), 2u);
    EXPECT_DOUBLE_EQ(down[0].target.top, 100);
    EXPECT_DOUBLE_EQ(down[0].target.bottom, 40);
    EXPECT_DOUBLE_EQ(down[1].target.top, 40);
    EXPECT_DOUBLE_EQ(down[1].target.bottom, 0);
    EXPECT_DOUBLE_EQ(down[1].source.right, 20);

    // At 270 the tiles start at the bottom edge, and the cut one ends at the top.
    const auto up = pdf::planTiles(source, target, 270);
    ASSERT_EQ(up.size(), 2u);
    EXPECT_DOUBLE_EQ(up[0].target.bottom, 0);
    EXPECT_DOUBLE_EQ(up[0].target.top, 60);
    EXPECT_DOUBLE_EQ(up[1].target.top, 100);
    EXPECT_DOUBLE_EQ(up[1].source.right, 20);
}

TEST(PagePlacement, TilingRefusesBadStepsAndTooManyTiles)
{
    const RectTemplate<double> source{0, 0, 30, 10};
    // No extent in the tiling direction: nothing.
    EXPECT_TRUE(pdf::planTiles(source, {5, 0, 5, 10}, 0).empty());
    EXPECT_TRUE(pdf::planTiles(source, {0, 5, 20, 5}, 90).empty());
    // The missing extent is across the tiling direction here: the scale is 0 / 10 = 0, so a tile
    // would have no width either and could never fill the 100 units.
    EXPECT_TRUE(pdf::planTiles(source, {0, 0, 100, 0}, 0).empty());

    // The upside-down source has a height of 0 - 10 = -10. The target of 1e9 units would need over
    // 33 million tiles of 30, which is refused instead of being planned.
    const struct
    {
        const char* name;
        RectTemplate<double> source;
        RectTemplate<double> target;
    } bad[] = {
        {"source without width", {0, 0, 0, 10}, {0, 0, 100, 10}},
        {"source without height", {0, 0, 30, 0}, {0, 0, 100, 10}},
        {"upside-down source", {0, 10, 30, 0}, {0, 0, 100, 10}},
        {"too many tiles", {0, 0, 30, 10}, {0, 0, 1e9, 10}},
        {"not finite", {0, 0, 30, NAN}, {0, 0, 100, 10}},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(pdf::planTiles(c.source, c.target, 0), toolbox::error::exception);
    }
}
