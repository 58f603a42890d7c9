#pragma once

namespace pdf {

// The side of a sheet a run of marks belongs to, counted clockwise from the top.
enum class ePageSide : int
{
    Top = 0,
    Right = 1,
    Bottom = 2,
    Left = 3,
};

} // namespace pdf
