#pragma once

namespace pdf {

// A page rotation in degrees; the writer stores the numeric value as the page's "Rotate".
enum class eRotation : int {
    Rotate0 = 0,
    Rotate90 = 90,
    Rotate180 = 180,
    Rotate270 = 270,
};

} // namespace pdf
