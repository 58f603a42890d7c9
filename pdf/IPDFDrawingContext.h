#pragma once

#include "pdf/ColorRGB.h"
#include "pdf/SizeTemplate.h"
#include "pdf/Transform2D.h"

#include <memory>

namespace pdf {

class IPDFBitmap;
class IPDFPage;

// Renders pages into pixels held in memory (held by std::shared_ptr; one thread at a time).
class IPDFDrawingContext
{
public:
    explicit IPDFDrawingContext(const SizeTemplate<int>& size) : m_size(size) {}
    virtual ~IPDFDrawingContext() = default;

    // The pixel size given at construction.
    virtual SizeTemplate<int> getSize() { return m_size; }
    // A copy of the current pixels; later drawing does not change it.
    virtual std::shared_ptr<IPDFBitmap> getBitmap() const = 0;
    virtual void clear(const ColorRGB& color) = 0;
    // Renders over the current pixels; `transform` maps page user space to pixels, y up,
    // origin at the image's bottom-left corner.
    virtual void drawPage(std::shared_ptr<const IPDFPage> page, const Transform2D& transform) = 0;

private:
    SizeTemplate<int> m_size;
};

} // namespace pdf
