/*
 * Works out page boxes as a viewer sees them, after the page's rotation. rotatedPageBox turns a
 * single box, and effectivePageBox combines the turned crop, bleed and trim boxes into a
 * consistent pair.
 */
#include "pdf/PageGeometry.h"

#include "pdf/IPDFPage.h"

#include <algorithm>

namespace pdf {

RectTemplate<double> rotatedPageBox(const IPDFPage& page, ePageBoxType type)
{
    const RectTemplate<double> box = page.getBox(type);
    const int r = page.getRotation();
    if (r == 0)
        return box;
    const bool quarter = r == 90 || r == 270;

    if (type == ePageBoxType::MediaBox) {
        if (quarter)
            return {box.left, box.bottom, box.left + (box.top - box.bottom),
                    box.bottom + (box.right - box.left)};
        return box;
    }

    // Insets are measured against the unrotated media box, then handed to the side each one turns
    // to. With media 200 by 100 at the origin and box {10, 20, 170, 60}, the insets are 10, 20, 30
    // and 40; at 90 degrees the result is {20, 30, 60, 190}.
    const RectTemplate<double> media = page.getBox(ePageBoxType::MediaBox);
    const double il = box.left - media.left;
    const double ib = box.bottom - media.bottom;
    const double ir = media.right - box.right;
    const double it = media.top - box.top;

    double nl = il, nb = ib, nr = ir, nt = it;
    switch (r) {
    case 90: nl = ib; nb = ir; nr = it; nt = il; break;
    case 180: nl = ir; nb = it; nr = il; nt = ib; break;
    case 270: nl = it; nb = il; nr = ib; nt = ir; break;
    default: break;
    }

    RectTemplate<double> displayed = media;
    if (quarter) {
        displayed.right = media.left + (media.top - media.bottom);
        displayed.top = media.bottom + (media.right - media.left);
    }
    return {displayed.left + nl, displayed.bottom + nb, displayed.right - nr, displayed.top - nt};
}

std::pair<RectTemplate<double>, RectTemplate<double>> effectivePageBox(const IPDFPage& page)
{
    const RectTemplate<double> crop = rotatedPageBox(page, ePageBoxType::CropBox);
    const RectTemplate<double> bleed = rotatedPageBox(page, ePageBoxType::BleedBox);
    RectTemplate<double> trim = rotatedPageBox(page, ePageBoxType::TrimBox);

    // Boxes that merely touch count as overlapping, which cuts the trim box to zero width or
    // height.
    const bool disjoint = trim.left > crop.right || crop.left > trim.right ||
                          trim.bottom > crop.top || crop.bottom > trim.top;
    if (!disjoint) {
        trim.left = std::max(trim.left, crop.left);
        trim.bottom = std::max(trim.bottom, crop.bottom);
        trim.right = std::min(trim.right, crop.right);
        trim.top = std::min(trim.top, crop.top);
    }

    // With trim inside crop, each bleed edge is clamped between the two. For trim.right 90 and
    // crop.right 100, a bleed edge of 80 becomes 90, 95 stays, and 120 becomes 100.
    RectTemplate<double> effectiveBleed;
    effectiveBleed.left = bleed.left < crop.left ? crop.left : std::min(bleed.left, trim.left);
    effectiveBleed.bottom =
        bleed.bottom < crop.bottom ? crop.bottom : std::min(bleed.bottom, trim.bottom);
    effectiveBleed.right = bleed.right < trim.right ? trim.right : std::min(crop.right, bleed.right);
    effectiveBleed.top = bleed.top < trim.top ? trim.top : std::min(crop.top, bleed.top);
    return {trim, effectiveBleed};
}

} // namespace pdf
