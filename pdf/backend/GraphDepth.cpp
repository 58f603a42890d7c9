/*
 * Walks object graphs with an explicit stack of object and depth pairs, so deep nesting uses heap
 * memory rather than the thread's stack. Both walks start at depth 1 and remember indirect objects
 * by id, which ends cycles. One lists what a copy would reach and throws past its depth limit; the
 * other only measures and leaves the limit to its caller.
 */
#include "pdf/backend/GraphDepth.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace pdf::backend::graph {

namespace {

bool isOfType(QPDFObjectHandle object, const char* type)
{
    return object.isDictionary() && object.getKey("/Type").isNameAndEquals(type);
}

} // namespace

std::vector<QPDFObjGen> reachedByCopy(QPDFObjectHandle root, const std::set<QPDFObjGen>& known)
{
    std::vector<QPDFObjGen> reached;
    std::set<QPDFObjGen> seen;
    // Children are pushed in reverse and checked when taken, which gives the order (and so the
    // depths) of qpdf's recursive walk.
    std::vector<std::pair<QPDFObjectHandle, int>> pending{{root, 1}};
    while (!pending.empty()) {
        auto [object, depth] = pending.back();
        pending.pop_back();
        if (isOfType(object, "/Pages"))
            continue;
        if (object.isIndirect()) {
            const QPDFObjGen id = object.getObjGen();
            if (known.count(id) || !seen.insert(id).second)
                continue;
            // Recorded before the page test, so a page inside the copy is listed although its
            // contents are not entered.
            reached.push_back(id);
            // A page met inside the copy becomes null; the top object is never a page here.
            if (depth > 1 && isOfType(object, "/Page"))
                continue;
        }
        // Tested after the skips above, so a repeated reference to an object already met does not
        // throw, however deep it lies. Depth 600 passes, 601 throws.
        if (depth > maxCopyDepth)
            throw std::runtime_error("Objects are nested more than " +
                                     std::to_string(maxCopyDepth) + " levels deep.");
        const std::size_t first = pending.size();
        if (object.isArray()) {
            for (auto& item : object.aitems())
                pending.emplace_back(item, depth + 1);
        } else if (object.isDictionary()) {
            for (auto& item : object.ditems())
                pending.emplace_back(item.second, depth + 1);
        } else if (object.isStream()) {
            pending.emplace_back(object.getDict(), depth + 1);
        }
        // For an array [A B] the stack now ends B, A, so A and everything below it is taken before
        // B.
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end());
    }
    return reached;
}

int pageTreeDepth(QPDF& pdf)
{
    QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
    if (!root.isDictionary())
        return 0;
    int deepest = 0;
    std::set<QPDFObjGen> seen;
    std::vector<std::pair<QPDFObjectHandle, int>> pending{{root, 1}};
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        if (node.isIndirect() && !seen.insert(node.getObjGen()).second)
            continue;
        QPDFObjectHandle kids = node.getKey("/Kids");
        if (!kids.isArray())
            continue;
        // Only nodes with a Kids array count: a root whose kids are plain pages gives 1, one more
        // level of nodes between them gives 2.
        deepest = std::max(deepest, depth);
        for (auto& kid : kids.aitems())
            if (kid.isDictionary())
                pending.emplace_back(kid, depth + 1);
    }
    return deepest;
}

} // namespace pdf::backend::graph
