#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <functional>

namespace pdf::backend {

using ColorSpaceVisitor = std::function<void(QPDFObjectHandle entry)>;

// Calls `visit` with the colour-space entries reachable from `object` (a dictionary or a stream,
// references followed): its own "ColorSpace" entry when it has one (an image XObject), else the
// "ColorSpace" entry of its "Resources" and, recursively, of the XObjects listed there. Each
// XObject is entered once, so forms that draw themselves end the walk; forms nested more than
// 64 deep are not entered (with a logged warning). Iterative: any nesting leaves the stack alone.
void scanObjectForColorSpaces(QPDFObjectHandle object, const ColorSpaceVisitor& visit);

// The same for a page, whose resources may be inherited from the page tree.
void scanPageForColorSpaces(QPDFObjectHandle page, const ColorSpaceVisitor& visit);

} // namespace pdf::backend
