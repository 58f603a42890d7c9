/*
 * Finds page attributes by climbing the Parent links from a page dictionary. getPageBox and
 * getMutablePageAttr both go through getInheritedPageAttr, and getPageBox then checks and orders
 * the four numbers.
 */
#include "pdf/backend/Api.h"

#include <algorithm>
#include <set>

namespace pdf::backend::api {

namespace {

// Direct dictionaries cannot form a cycle, but a depth bound keeps a crafted chain of them short.
constexpr int maxParentDepth = 1000;

} // namespace

QPDFObjectHandle getInheritedPageAttr(QPDFObjectHandle dictionary, const std::string& key)
{
    const std::string pdfKey = "/" + key;
    std::set<QPDFObjGen> visited;
    QPDFObjectHandle current = dictionary;
    for (int depth = 0; depth < maxParentDepth && current.isDictionary(); ++depth) {
        // Direct objects all share the object number 0, so recording them would make a second one
        // look like a cycle; the depth bound covers those.
        if (current.isIndirect() && !visited.insert(current.getObjGen()).second)
            break;
        if (current.hasKey(pdfKey)) {
            QPDFObjectHandle value = current.getKey(pdfKey);
            // A null counts as absent, so the search goes on to the parent.
            if (!value.isNull())
                return value;
        }
        if (!current.hasKey("/Parent"))
            break;
        current = current.getKey("/Parent");
    }
    return QPDFObjectHandle::newNull();
}

RectTemplate<double> getPageBox(QPDFObjectHandle dictionary, const std::string& key)
{
    QPDFObjectHandle value = getInheritedPageAttr(dictionary, key);
    if (!value.isArray() || value.getArrayNItems() != 4)
        return {};
    float n[4];
    for (int i = 0; i < 4; ++i) {
        QPDFObjectHandle item = value.getArrayItem(i);
        if (!item.isNumber())
            return {};
        n[i] = static_cast<float>(item.getNumericValue());
    }
    // Corners may come in either order: [612 792 0 0] gives (0, 0, 612, 792).
    return {std::min(n[0], n[2]), std::min(n[1], n[3]), std::max(n[0], n[2]),
            std::max(n[1], n[3])};
}

QPDFObjectHandle getMutablePageAttr(QPDFObjectHandle dictionary, const std::string& key)
{
    return getInheritedPageAttr(dictionary, key);
}

} // namespace pdf::backend::api
