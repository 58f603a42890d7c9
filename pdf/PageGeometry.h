#pragma once

#include "pdf/PageBoxType.h"
#include "pdf/RectTemplate.h"

#include <utility>

namespace pdf {

class IPDFPage;

// The page box as displayed: with the page's rotation applied. The MediaBox keeps its lower-left
// corner (width and height swap for 90 and 270); other boxes keep their insets within the
// MediaBox, turned a quarter clockwise per 90 degrees. Reads only getBox and getRotation.
RectTemplate<double> rotatedPageBox(const IPDFPage& page, ePageBoxType type);

// The displayed trim box cut to the displayed crop box (when they overlap), and the displayed
// bleed box widened to contain that trim box and cut back to the crop box: {trim, bleed}.
std::pair<RectTemplate<double>, RectTemplate<double>> effectivePageBox(const IPDFPage& page);

} // namespace pdf
