#pragma once

#include <qpdf/QPDFObjectHandle.hh>

namespace pdf::backend {

// The raster weight of a page: for every image drawn by the page's content (image XObjects,
// inline images, and images inside Form XObjects, recursively) max(w, W) × max(h, H), where
// w × h is the image's bounding box in points in the space of its container (the page or the
// form) and W × H its size in pixels. Content that cannot be parsed counts up to the damage.
double pageRasterWeight(QPDFObjectHandle pageDictionary);

} // namespace pdf::backend
