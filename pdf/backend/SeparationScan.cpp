#include "pdf/backend/SeparationScan.h"

#include "pdf/backend/Api.h"

#include <set>

namespace pdf::backend {

namespace {

void scanDictionary(QPDFObjectHandle dictionary, QPDFObjectHandle resources,
                    const ColorSpaceVisitor& visit, std::set<QPDFObjGen>& visited);

void scanResources(QPDFObjectHandle resources, const ColorSpaceVisitor& visit,
                   std::set<QPDFObjGen>& visited)
{
    if (!resources.isDictionary())
        return;
    if (resources.hasKey("/ColorSpace"))
        visit(resources.getKey("/ColorSpace"));
    QPDFObjectHandle xobjects = resources.getKey("/XObject");
    if (!xobjects.isDictionary())
        return;
    for (const std::string& key : xobjects.getKeys()) {
        QPDFObjectHandle xobject = xobjects.getKey(key);
        if (xobject.isIndirect() && !visited.insert(xobject.getObjGen()).second)
            continue;
        QPDFObjectHandle dictionary = xobject.isStream() ? xobject.getDict() : xobject;
        scanDictionary(dictionary, dictionary.isDictionary() ? dictionary.getKey("/Resources")
                                                             : QPDFObjectHandle::newNull(),
                       visit, visited);
    }
}

void scanDictionary(QPDFObjectHandle dictionary, QPDFObjectHandle resources,
                    const ColorSpaceVisitor& visit, std::set<QPDFObjGen>& visited)
{
    if (!dictionary.isDictionary())
        return;
    if (dictionary.hasKey("/ColorSpace")) {
        visit(dictionary.getKey("/ColorSpace"));
        return;
    }
    scanResources(resources, visit, visited);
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
    scanDictionary(dictionary, dictionary.getKey("/Resources"), visit, visited);
}

void scanPageForColorSpaces(QPDFObjectHandle page, const ColorSpaceVisitor& visit)
{
    std::set<QPDFObjGen> visited;
    if (!page.isDictionary())
        return;
    scanDictionary(page, api::getInheritedPageAttr(page, "Resources"), visit, visited);
}

} // namespace pdf::backend
