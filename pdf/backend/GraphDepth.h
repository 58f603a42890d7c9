#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <set>
#include <vector>

// Iterative measures of the walks that qpdf makes recursively over a document's objects, taken
// before qpdf is asked to walk an untrusted graph, so that a crafted file is refused instead of
// overflowing the thread's stack.
namespace pdf::backend::graph {

// Deepest nesting of a foreign copy (levels of arrays, dictionaries, streams and references
// taken together) that is handed to qpdf.
constexpr int maxCopyDepth = 600;
// Deepest page tree (levels of "Kids") that qpdf is asked to list.
constexpr int maxPageTreeDepth = 256;

// The indirect objects that qpdf's foreign copy of `root` copies, in the order it reaches them:
// depth first, dictionary entries in key order, objects in `known` (copied before from the same
// source) and their descendants left out, page-tree nodes not entered. Throws
// std::runtime_error "Objects are nested more than <n> levels deep." when the copy would
// recurse deeper than maxCopyDepth.
std::vector<QPDFObjGen> reachedByCopy(QPDFObjectHandle root, const std::set<QPDFObjGen>& known);

// Levels of the page tree under the catalog's "Pages" (1 for a root holding only pages); every
// node is counted once, so cycles end. 0 when the document has no page tree.
int pageTreeDepth(QPDF& pdf);

} // namespace pdf::backend::graph
