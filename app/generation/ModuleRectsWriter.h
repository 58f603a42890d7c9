#pragma once

#include "pdf/Color.h"
#include "pdf/Transform2D.h"

namespace app::editor {
struct ModuleRects;
}

namespace pdf {

class IPDFOStream;

// Writes the bars and modules of a barcode as one addRects call: the rectangles stay in module
// units, and the one transform is the modules' scale followed by `contentToPage` (content
// coordinates onto the PDF page, y up). Writes nothing for empty modules or a null colour.
void writeModuleRects(IPDFOStream& writer, const app::editor::ModuleRects& modules, const Transform2D& contentToPage,
                      const ColorPtr& color);

} // namespace pdf
