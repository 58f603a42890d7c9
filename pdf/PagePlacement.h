#pragma once

#include "pdf/RectTemplate.h"
#include "pdf/Transform2D.h"

#include <vector>

namespace pdf {

class IPDFPage;

// Replaces `m` by `m` then R, where R turns a w × h box clockwise by `degrees` (as a page's
// "Rotate" turns it) and brings it back to the first quadrant: 90 or -270 maps (x, y) to
// (y, w − x), 180 or -180 to (w − x, h − y), 270 or -90 to (h − y, x). Any other value leaves
// `m` unchanged. The rotation uses the double cosine and sine, so exact zeros become tiny values.
void applyPageRotation(Transform2D& m, int degrees, double w, double h);

// The matrix that maps a page's user space onto the output page so that `source` (in the page's
// displayed space, origin at the media box's lower-left corner) fills `target`, turned by the
// page's rotation and `extraRotation` (degrees), mirrored by `flipFlags` (bit 0 left to right,
// bit 1 top to bottom) about the source rectangle's centre. x and y are stretched
// independently. Throws toolbox::error::exception when the source rectangle has no area or the
// result is not finite.
Transform2D computePagePlacementMatrix(const RectTemplate<double>& mediaBox, int pageRotation,
                                       const RectTemplate<double>& target, int extraRotation,
                                       int flipFlags, const RectTemplate<double>& source);
// The same for a page: its media box and rotation.
Transform2D computePagePlacementMatrix(const IPDFPage& page, const RectTemplate<double>& target,
                                       int extraRotation, int flipFlags,
                                       const RectTemplate<double>& source);

// One placement of a tiling: the part of the source to show and where it goes.
struct PlacementTile
{
    RectTemplate<double> target;
    RectTemplate<double> source;
};

// The most tiles one tiling may make.
constexpr int maxTileCount = 10000;

// Tiles that repeat `source` across `target`: left to right for `rotation` 0 or 180, upwards
// for 270 and downwards for any other value; the last tile is cut on the source's right side.
// A target without area gives no tiles. Throws
// toolbox::error::exception when a tile would have no positive size or when more than
// maxTileCount tiles would be needed.
std::vector<PlacementTile> planTiles(const RectTemplate<double>& source,
                                     const RectTemplate<double>& target, int rotation);

} // namespace pdf
