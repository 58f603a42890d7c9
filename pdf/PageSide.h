#pragma once

namespace pdf {

// The side of a sheet's cell that a run of marks starts from (perforation positions are
// measured from it), before the cell's rotation is applied.
enum class ePageSide : int {
    Left = 0,   // positions run from the left edge rightwards
    Top = 1,    // from the top edge downwards
    Right = 2,  // from the right edge leftwards
    Bottom = 3, // from the bottom edge upwards
};

} // namespace pdf
