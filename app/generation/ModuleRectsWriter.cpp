/*
 * Draws one barcode's bars through the PDF writer, copying its rectangles unscaled.
 */
#include "app/generation/ModuleRectsWriter.h"

#include "app/generation/ModuleRects.h"
#include "pdf/IPDFOStream.h"

namespace pdf {

void writeModuleRects(IPDFOStream& writer, const app::editor::ModuleRects& modules, const Transform2D& contentToPage,
                      const ColorPtr& color)
{
    if (modules.isEmpty() || !color)
        return;
    OStreamRectsParams params;
    params.rects = modules.rects;
    params.color = color;
    // Scaling comes first: 2 modules at 0.9 points each are 1.8 points before `contentToPage`
    // applies.
    params.transform = Transform2D::scaling(modules.pointsPerModule, modules.pointsPerModule).then(contentToPage);
    writer.addRects(params);
}

} // namespace pdf
