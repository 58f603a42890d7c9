/*
 * Expresses page and image placement through the single backend call addPageFreeform. addImage
 * takes the displayed trim box as source, splits the target into tiles if asked, and passes each
 * piece to addPage, which works out the matrix and the clip.
 */
#include "pdf/PDFOStreamBase.h"

#include "pdf/IPDFPage.h"
#include "pdf/PageGeometry.h"
#include "pdf/PagePlacement.h"

namespace pdf {

void PDFOStreamBase::addPage(const OStreamPageParams& p)
{
    if (!p.page)
        return;
    const RectTemplate<double>& t = p.targetRect;
    // A target without area shows nothing; its matrix would only scale the page away.
    if (!(t.right != t.left) || !(t.top != t.bottom))
        return;
    const Transform2D m =
        computePagePlacementMatrix(*p.page, t, p.rotation, p.flipFlags, p.sourceRect);

    OStreamPageParamsEx placed;
    placed.page = p.page;
    placed.transform = m;
    placed.clipPolygon = {{t.left, t.bottom}, {t.left, t.top}, {t.right, t.top}, {t.right, t.bottom}};
    addPageFreeform(placed);
}

void PDFOStreamBase::addImage(const OStreamImageParams& p)
{
    if (!p.page)
        return;
    OStreamPageParams q;
    q.page = p.page;
    q.targetRect = p.targetRect;
    // The placement matrix expects its source in displayed space, so the box must already be
    // turned by the page's rotation.
    q.sourceRect = rotatedPageBox(*p.page, ePageBoxType::TrimBox);
    q.rotation = p.rotation;
    q.flipFlags = p.flipFlags;
    if (!p.tile) {
        addPage(q);
        return;
    }
    // The plan is complete before the first pass, so overwriting q's rectangles inside the loop
    // cannot disturb it.
    for (const PlacementTile& tile : planTiles(q.sourceRect, q.targetRect, p.rotation)) {
        q.targetRect = tile.target;
        q.sourceRect = tile.source;
        addPage(q);
    }
}

} // namespace pdf
