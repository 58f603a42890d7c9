#include "pdf/backend/SeparationScan.h"

#include "pdf/backend/Api.h"
#include "toolbox/logger/Logger.h"

#include <set>
#include <utility>
#include <vector>

namespace pdf::backend {

namespace {

// Forms nested deeper than this are not entered (a well-formed file needs a handful).
constexpr int maxFormDepth = 64;

// Iterative, so that crafted chains of forms cannot exhaust the stack. The order is that of a
// recursive walk (depth first, XObjects in key order, each marked when reached), which decides
// which array wins when two share a name.
void scan(QPDFObjectHandle root, QPDFObjectHandle rootResources, const ColorSpaceVisitor& visit,
          std::set<QPDFObjGen> visited)
{
    std::vector<std::pair<QPDFObjectHandle, int>> pending; // XObject as stored, its depth
    bool tooDeep = false;

    const auto enter = [&](QPDFObjectHandle dictionary, QPDFObjectHandle resources, int depth) {
        if (!dictionary.isDictionary())
            return;
        if (dictionary.hasKey("/ColorSpace")) {
            visit(dictionary.getKey("/ColorSpace"));
            return;
        }
        if (!resources.isDictionary())
            return;
        if (resources.hasKey("/ColorSpace"))
            visit(resources.getKey("/ColorSpace"));
        QPDFObjectHandle xobjects = resources.getKey("/XObject");
        if (!xobjects.isDictionary())
            return;
        if (depth >= maxFormDepth) {
            tooDeep = true;
            return;
        }
        const std::set<std::string> keys = xobjects.getKeys();
        for (auto key = keys.rbegin(); key != keys.rend(); ++key)
            pending.emplace_back(xobjects.getKey(*key), depth + 1);
    };

    enter(root, rootResources, 0);
    while (!pending.empty()) {
        auto [xobject, depth] = pending.back();
        pending.pop_back();
        if (xobject.isIndirect() && !visited.insert(xobject.getObjGen()).second)
            continue;
        QPDFObjectHandle dictionary = xobject.isStream() ? xobject.getDict() : xobject;
        enter(dictionary,
              dictionary.isDictionary() ? dictionary.getKey("/Resources")
                                        : QPDFObjectHandle::newNull(),
              depth);
    }
    if (tooDeep)
        TOOLBOX_LOG_WARNING << "Forms nested more than " << maxFormDepth
                            << " deep are not searched for spot colours.";
}

} // namespace

void scanObjectForColorSpaces(QPDFObjectHandle object, const ColorSpaceVisitor& visit)
{
    std::set<QPDFObjGen> visited;
    if (object.isIndirect())
        visited.insert(object.getObjGen());
    QPDFObjectHandle dictionary = object.isStream() ? object.getDict() : object;
    if (!dictionary.isDictionary())
        return;
    scan(dictionary, dictionary.getKey("/Resources"), visit, std::move(visited));
}

void scanPageForColorSpaces(QPDFObjectHandle page, const ColorSpaceVisitor& visit)
{
    if (!page.isDictionary())
        return;
    scan(page, api::getInheritedPageAttr(page, "Resources"), visit, {});
}

} // namespace pdf::backend
