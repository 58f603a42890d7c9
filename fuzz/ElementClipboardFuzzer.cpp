#include "ProjectFuzzSupport.h"

#include "app/model/DocumentModel.h"
#include "app/model/GraphicsElement.h"
#include "app/model/PageTemplate.h"
#include "app/model/serializer/XmlPackage.h"
#include "app/runtime/ElementClipboard.h"

#include <QBuffer>
#include <QDataStream>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Bytes under the element MIME type, read and pasted as the editor pastes them: the reader
// gives a map or refuses; a map it gives builds an element of its class (or fails with the
// program's own exception, not fatal), and a page holding that element saves as a project.
//
// CLIPBOARD_FUZZER_SEEDS=<folder> writes one seed per element class there and exits.

namespace {

using namespace app::model;

const char* const kName = "ElementClipboardFuzzer";

struct Project
{
    toolbox::qt::model::UndoStackPtr stack{new QUndoStack};
    std::unique_ptr<SCDocument> document = std::make_unique<SCDocument>(stack);
    std::shared_ptr<PageTemplate> page;

    Project()
    {
        auto pages = document->documentModel()->pageTemplates();
        pages->append(QStringLiteral("app::model::PageTemplate"));
        page = std::dynamic_pointer_cast<PageTemplate>(pages->at(0));
    }
};

Project& project()
{
    static Project* lasting = new Project;
    return *lasting;
}

void writeSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    for (const QString& className : pasteableElementClasses()) {
        auto element = std::dynamic_pointer_cast<GraphicsElement>(project().document->construct(className));
        QVariantMap map = element->serialize();
        map.insert(elementClassNameKey, className);
        fuzzsupport::writeFile(folder + QLatin1Char('/') + className.section(QStringLiteral("::"), -1),
                               elementClipboardBytes(map));
    }
    std::exit(0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::startProjectFuzzing();
    project();
    if (const char* seeds = std::getenv("CLIPBOARD_FUZZER_SEEDS"))
        writeSeeds(QString::fromLocal8Bit(seeds));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QVariantMap map =
        elementFromClipboardBytes(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)));
    if (map.isEmpty())
        return 0;
    const QString className = map.value(elementClassNameKey).toString();
    if (!pasteableElementClasses().contains(className))
        fuzzsupport::fail(kName, "the reader gave a foreign class:", qPrintable(className));

    // As the editor pastes.
    Project& p = project();
    toolbox::qt::model::Document* document = p.document.get();
    std::shared_ptr<GraphicsElement> element;
    const bool refused = fuzzsupport::refusedCleanly(kName, [&] {
        element = std::dynamic_pointer_cast<GraphicsElement>(document->construct(className));
        if (!element)
            fuzzsupport::fail(kName, "the class is no element:", qPrintable(className));
        const auto quiet = document->silencer();
        element->deserialize(map, false);
    });
    if (refused)
        return 0;

    // A pasted element never blocks a save.
    if (!p.page->append(element))
        fuzzsupport::fail(kName, "the page refused the element");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    try {
        document->serialize(std::make_shared<serializer::XmlPackage>(document->versionHandler()), &buffer);
    } catch (const std::exception& e) {
        fuzzsupport::fail(kName, "a pasted element does not save:", e.what());
    }
    p.page->erase(p.page->count() - 1);
    p.stack->clear();
    return 0;
}
