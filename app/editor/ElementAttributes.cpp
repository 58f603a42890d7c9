/*
 * Works out which attributes of a page's elements can change its evaluation, by asking the element
 * classes themselves. For each type a prototype is built in the detached document and its
 * registered properties are read. Names shared by every class become one path over all items, and
 * the rest become paths limited to their class. The result is computed on first use and then
 * shared by all callers.
 */
#include "app/editor/ElementAttributes.h"

#include "toolbox/qt/model/DataStore.h"
#include "toolbox/qt/model/Detached.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace app::editor {

const QMap<QString, QString>& elementClasses()
{
    static const QMap<QString, QString> classes = {
        {QStringLiteral("text"), QStringLiteral("app::model::TextElement")},
        {QStringLiteral("barcode"), QStringLiteral("app::model::BarcodeElement")},
        {QStringLiteral("image"), QStringLiteral("app::model::ImageElement")},
    };
    return classes;
}

namespace {

using toolbox::qt::model::DataStore;

// The attributes a class registers, but the position, each with whether it holds a submodel.
std::map<QString, bool> registeredAttributes(const QString& className)
{
    // Declared outside the block so that it outlives the lock: the mutex covers only the
    // construction in the shared detached document, and the properties are read after it is
    // released.
    std::shared_ptr<DataStore> prototype;
    {
        auto& detached = toolbox::qt::model::detached::instance();
        const std::lock_guard<std::mutex> lock(detached.mutex);
        prototype = detached.document.construct(className);
    }
    std::map<QString, bool> attributes;
    for (const QString& name : prototype->dataPropertyNames())
        if (name != QLatin1String("position"))
            attributes[name] = prototype->get_dataPropertyInfo(name).kind == DataStore::submodel;
    return attributes;
}

QStringList derivedPaths()
{
    // Iterating a QMap yields its values in key order, so the entries are the barcode, image and
    // text classes, and front() below is the barcode class.
    std::vector<std::pair<QString, std::map<QString, bool>>> classes;
    for (const QString& className : elementClasses())
        classes.emplace_back(className, registeredAttributes(className));
    const auto path = [](const QString& items, const QString& name, bool submodel) {
        return items + QLatin1Char('.') + name + (submodel ? QStringLiteral(".*") : QString());
    };
    // Attributes every class has are watched once for all elements, as the hand-kept list did.
    std::map<QString, bool> common = classes.front().second;
    // Intersects by name: an attribute missing from even one class is erased here and gets a path
    // of its own below. A submodel named n in all three classes gives "items[*].n.*".
    for (const auto& entry : classes)
        for (auto it = common.begin(); it != common.end();)
            it = entry.second.count(it->first) ? std::next(it) : common.erase(it);
    QStringList paths;
    for (const auto& [name, submodel] : common)
        paths.append(path(QStringLiteral("items[*]"), name, submodel));
    for (const auto& [className, attributes] : classes)
        for (const auto& [name, submodel] : attributes)
            if (!common.count(name))
                paths.append(path(QStringLiteral("items<%1>[*]").arg(className), name, submodel));
    return paths;
}

} // namespace

const QStringList& evaluatedAttributePaths()
{
    static const QStringList paths = derivedPaths();
    return paths;
}

} // namespace app::editor
