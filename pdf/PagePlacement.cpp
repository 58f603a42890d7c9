/*
 * Computes where a placed page lands: one matrix per placement, and for tilings the list of source
 * and target pairs. The matrix is built by appending steps with then, so each step works in the
 * space the previous ones produced and their order matters. planTiles only cuts rectangles; each
 * tile still needs its own matrix.
 */
#include "pdf/PagePlacement.h"

#include "pdf/IPDFPage.h"
#include "toolbox/error/Error.h"

#include <cmath>

namespace pdf {

namespace {

bool isFinite(const Transform2D& m)
{
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) &&
           std::isfinite(m.d) && std::isfinite(m.e) && std::isfinite(m.f);
}

} // namespace

void applyPageRotation(Transform2D& m, int degrees, double w, double h)
{
    double tx = 0;
    double ty = 0;
    switch (degrees) {
    case 90:
    case -270:
        ty = w;
        break;
    case 180:
    case -180:
        tx = w;
        ty = h;
        break;
    case 270:
    case -90:
        tx = h;
        break;
    default:
        return;
    }
    // A clockwise turn is a negative angle with y pointing up. The shift chosen above then returns
    // the box to the first quadrant: at 90 degrees the corner (w, 0) lands on the origin.
    const double angle = -degrees * M_PI / 180.0;
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    m = m.then(Transform2D{cosine, sine, -sine, cosine, tx, ty});
}

// Appends in order: media box corner to the origin, page rotation, mirroring, source corner to the
// origin, extra rotation, stretch, and shift to the target's corner.
Transform2D computePagePlacementMatrix(const RectTemplate<double>& b, int r,
                                       const RectTemplate<double>& t, int extra, int flags,
                                       const RectTemplate<double>& s)
{
    Transform2D m = Transform2D::translation(-b.left, -b.bottom);
    if (r != 0)
        applyPageRotation(m, r, b.right - b.left, b.top - b.bottom);
    if (flags != 0) {
        const double sx = (flags & 1) ? -1 : 1;
        const double sy = (flags & 2) ? -1 : 1;
        // The centre of the source rectangle in the space m maps into: displayed space with
        // the displayed page's lower-left corner at the origin, so S is offset by B's corner.
        const double cx = (s.left + s.right) / 2 - b.left;
        const double cy = (s.bottom + s.top) / 2 - b.bottom;
        // Each mirrored axis maps x to 2 * cx - x: with cx 50, a point at 20 goes to 80. The
        // source rectangle therefore keeps its place, and the next translation holds with or
        // without flipping.
        m = m.then(Transform2D{sx, 0, 0, sy, cx - sx * cx, cy - sy * cy});
    }
    // Both the extra rotation and the stretch need the source's lower-left corner at the origin.
    m = m.then(Transform2D::translation(b.left - s.left, b.bottom - s.bottom));
    if (extra != 0)
        applyPageRotation(m, extra, s.right - s.left, s.top - s.bottom);

    // The matrix already contains the page rotation, so it must be fed extents from before that
    // turn. A displayed source of 100 by 200 on a page rotated by 90 gives x 200 and y 100, which
    // the matrix turns back into spans of 100 and 200.
    const bool quarter = r == 90 || r == 270;
    const double x = quarter ? s.top - s.bottom : s.right - s.left;
    const double y = quarter ? s.right - s.left : s.top - s.bottom;
    const double spanX = std::fabs(m.a * x + m.c * y);
    const double spanY = std::fabs(m.b * x + m.d * y);
    // A tiny span is the rounding residue of a rotation applied to a zero extent.
    if (!(spanX > 1e-9) || !(spanY > 1e-9))
        throw toolbox::error::exception("The source rectangle of a placed page has no area.");
    // The target's extents keep their sign, so a target whose right lies below its left yields a
    // mirrored placement.
    const double kx = (t.right - t.left) / spanX;
    const double ky = (t.top - t.bottom) / spanY;
    m = m.then(Transform2D::scaling(kx, ky)).then(Transform2D::translation(t.left, t.bottom));
    if (!isFinite(m))
        throw toolbox::error::exception("The placement of a page is not a finite matrix.");
    return m;
}

Transform2D computePagePlacementMatrix(const IPDFPage& page, const RectTemplate<double>& target,
                                       int extraRotation, int flipFlags,
                                       const RectTemplate<double>& source)
{
    return computePagePlacementMatrix(page.getBox(ePageBoxType::MediaBox), page.getRotation(),
                                      target, extraRotation, flipFlags, source);
}

std::vector<PlacementTile> planTiles(const RectTemplate<double>& s, const RectTemplate<double>& t,
                                     int rotation)
{
    std::vector<PlacementTile> tiles;
    const bool horizontal = rotation == 0 || rotation == 180;
    const double extent = horizontal ? t.right - t.left : t.top - t.bottom;
    if (!(extent > 0))
        return tiles;
    const double across = horizontal ? t.top - t.bottom : t.right - t.left;
    if (!(across > 0))
        return tiles;
    // The source's height is scaled to fill the target across the tiling direction. A 50 by 100
    // source in a 120 by 200 target at rotation 0 gives k 2, step 100 and two tiles; the second
    // overshoots by 80, so its source loses 40 and keeps 10.
    const double k = across / (s.top - s.bottom);
    const double step = (s.right - s.left) * k;
    if (!std::isfinite(k) || !std::isfinite(step) || !(step > 0))
        throw toolbox::error::exception("A tiled page needs tiles of a positive size.");
    const double count = std::ceil(extent / step);
    // Checked while still a double, because converting an out-of-range value to int is undefined;
    // the negated comparison also rejects NaN.
    if (!(count <= maxTileCount))
        throw toolbox::error::exception("A tiled page would need more than " +
                                        std::to_string(maxTileCount) + " tiles.");

    for (int i = 0; i < static_cast<int>(count); ++i) {
        // The offset is computed from the index, so no rounding error accumulates.
        const double offset = i * step;
        // Rounding in the division can push the count one too high; this stops a tile that would
        // start at or past the end.
        if (!(offset < extent))
            break;
        PlacementTile tile{t, s};
        double excess = 0;
        if (horizontal) {
            tile.target.left = t.left + offset;
            tile.target.right = t.left + offset + step;
            if (tile.target.right > t.right) {
                excess = tile.target.right - t.right;
                tile.target.right = t.right;
            }
        } else if (rotation == 270) {
            tile.target.bottom = t.bottom + offset;
            tile.target.top = t.bottom + offset + step;
            if (tile.target.top > t.top) {
                excess = tile.target.top - t.top;
                tile.target.top = t.top;
            }
        } else {
            // At 90 degrees the source's left edge lands on top, so tiles start there and the cut
            // falls at the bottom.
            tile.target.top = t.top - offset;
            tile.target.bottom = t.top - offset - step;
            if (tile.target.bottom < t.bottom) {
                excess = t.bottom - tile.target.bottom;
                tile.target.bottom = t.bottom;
            }
        }
        // The overshoot is in target units; dividing by k converts it to source units, so the cut
        // tile keeps the scale of the others.
        tile.source.right -= excess / k;
        tiles.push_back(tile);
    }
    return tiles;
}

} // namespace pdf
