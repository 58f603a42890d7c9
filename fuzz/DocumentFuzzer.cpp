/*
 * Runs load, save, undo and redo on one document per input and traps at the first broken
 * expectation. FuzzDocument builds a Root, whose properties mix bounded numbers, text, bytes, a
 * length, submodels and lists, and Handler gives the document and the serializers the same version
 * upgrades. makeDocument prepares a document with some history, load and saved pass bytes through
 * memory buffers, and content takes the snapshots that are compared before and after. The model
 * types must be registered before the first document is made, because models are constructed from
 * their class names.
 */
#include "FuzzSupport.h"

#include "toolbox/MetaTypes.h"
#include "toolbox/error/Error.h"
#include "toolbox/paper/MultiUnit.h"
#include "toolbox/qt/model/Blob.h"
#include "toolbox/qt/model/DataStore.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/ImageObject.h"
#include "toolbox/qt/model/Properties.h"
#include "toolbox/qt/model/SubmodelsList.h"
#include "toolbox/qt/model/VersionHandler.h"
#include "toolbox/qt/model/serializer/Binary.h"
#include "toolbox/qt/model/serializer/Xml.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QUndoStack>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

// A document loads arbitrary bytes (first byte: even for the model XML, odd for the data
// stream) into a small model tree. A load that fails leaves the root, its content and the undo
// stack as they were, and undo still works; one that succeeds is one undo step, saves and loads
// again to the same content, and undoes to the previous content.
//
// DOCUMENT_FUZZER_SEEDS=<folder> writes seed files there and exits.

namespace fuzzdoc {

using namespace toolbox::qt::model;

// Item and ItemList need each other: Item's property only needs this name, while ItemList's cast
// needs the whole of Item.
class ItemList;

class Item : public DataStore
{
    Q_OBJECT
    Q_PROPERTY(fuzzdoc::ItemList* children READ children)

public:
    Q_INVOKABLE explicit Item(toolbox::qt::model::Document* document);
    // The list itself lives in the registered "children" property and is read with
    // get_dataProperty, as writeSeeds does. This getter gives null and only lets the Q_PROPERTY
    // state the type; the getters of Root work the same way.
    ItemList* children() const { return nullptr; }
};

// Holds Items only.
class ItemList : public SubmodelsList
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit ItemList(toolbox::qt::model::Document* document)
        : SubmodelsList(document)
    {
    }
    // A null pointer stays null through the cast, so it is refused just like a model of another
    // class.
    bool validateItemType(std::shared_ptr<DataStore> item) override
    {
        return std::dynamic_pointer_cast<Item>(item) != nullptr;
    }
};

// Defined after ItemList because makeModel needs the complete type. A new Item gets an empty list
// and no child Item, so construction ends, yet these classes set no limit on how deep loaded Items
// nest.
Item::Item(Document* document)
    : DataStore(document)
{
    registerStringProperty(this, "name", QStringLiteral("item"));
    registerDataProperty("value", 50, 0, 100, plainValue);
    registerDataProperty("ratio", 0.5, boundNone(), boundNone(), plainValue);
    registerSubmodelProperty(this, "children", makeModel<ItemList>(document));
}

class Root : public DataStore
{
    Q_OBJECT
    Q_PROPERTY(toolbox::qt::model::Blob* blob READ blob)
    Q_PROPERTY(toolbox::qt::model::ImageObject* image READ image)
    Q_PROPERTY(fuzzdoc::ItemList* items READ items)
    Q_PROPERTY(toolbox::qt::model::SubmodelsList* anything READ anything)

public:
    Q_INVOKABLE explicit Root(toolbox::qt::model::Document* document)
        : DataStore(document)
    {
        using toolbox::paper::multi_t;
        // The arguments are the default, then the lower and upper bound. The checks after a failed
        // load count on this default of 5 and on makeDocument's 7 lying within 0 to 10.
        registerDataProperty("count", 5, 0, 10, plainValue);
        registerDataProperty("flag", false, boundNone(), boundNone(), plainValue);
        registerStringProperty(this, "title", QString());
        registerDataProperty("length", QVariant::fromValue(multi_t::fromString("10_mm")),
                             QVariant::fromValue(multi_t::fromString("0_mm")),
                             QVariant::fromValue(multi_t::fromString("1000_mm")), plainValue);
        registerDataProperty("bytes", QByteArray(), boundNone(), boundNone(), plainValue);
        registerSubmodelProperty(this, "blob", makeBlob(document));
        registerSubmodelProperty(this, "image", makeModel<ImageObject>(document));
        registerSubmodelProperty(this, "items", makeModel<ItemList>(document));
        // Unlike items, this list keeps the item check of the base class, so it is not narrowed to
        // Items here.
        registerSubmodelProperty(this, "anything", makeModel<SubmodelsList>(document));
        // No Q_PROPERTY: a stored model here cannot be built.
        registerSubmodelProperty(this, "spare", std::shared_ptr<DataStore>());
    }
    Blob* blob() const { return nullptr; }
    ImageObject* image() const { return nullptr; }
    ItemList* items() const { return nullptr; }
    SubmodelsList* anything() const { return nullptr; }
};

// Must equal the target of the last upgrader in upgraders(), which lead from 1 to 2 and from 2 to
// 3.
constexpr int kCurrentVersion = 3;

class Handler : public VersionHandler
{
public:
    Handler()
        : VersionHandler(upgraders())
    {
    }
    // A map without a version counts as version 1 and so starts at the first upgrader. A value
    // that does not convert to a number gives 0, for which upgraders() has no entry.
    int documentVersion(const QVariantMap& map) const override
    {
        return map.value(QStringLiteral("version"), 1).toInt();
    }
    int currentVersion() const override { return kCurrentVersion; }

private:
    // Static because it runs while the base class is being initialized, before the Handler itself
    // exists.
    static upgraders_list_t upgraders()
    {
        // Version 1 called the title "label".
        auto first = std::make_shared<VersionUpgrader>(1, 2);
        first->setPushUnmappedKeys(true);
        first->getLayeredMapper()[QStringLiteral("Root")][QStringLiteral("root")] =
            QStringLiteral("root");
        // A version 1 root with label "A" comes out with title "A"; the layer is addressed by its
        // path, "Root.root".
        first->getLayeredMapper()[QStringLiteral("Root.root")][QStringLiteral("label")] =
            QStringLiteral("title");
        // This step names no keys: it raises the version from 2 to 3 and leaves the content to the
        // pushing of unmapped keys.
        auto second = std::make_shared<VersionUpgrader>(2, 3);
        second->setPushUnmappedKeys(true);
        return {first, second};
    }
};

class FuzzDocument : public Document
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit FuzzDocument(toolbox::qt::model::UndoStackPtr undoStack)
        : Document(std::make_shared<Handler>(), validators_list_t(), std::move(undoStack))
    {
        setRoot(construct(QStringLiteral("fuzzdoc::Root")));
    }
};

} // namespace fuzzdoc

#include "DocumentFuzzer.moc"

namespace {

using namespace toolbox::qt::model;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "DocumentFuzzer: %s\n", what);
    __builtin_trap();
}

std::shared_ptr<serializer::ISerializer> serializerFor(bool xml)
{
    auto handler = std::make_shared<fuzzdoc::Handler>();
    if (xml)
        return std::make_shared<serializer::Xml>(handler);
    return std::make_shared<serializer::Binary>(handler);
}

// The root's content in a form that compares exactly.
QByteArray content(const Document& document)
{
    // Uses the data stream whatever form the input had, since XML would hide the difference
    // between a null and an empty text.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    document.serialize(serializerFor(false), &buffer);
    return bytes;
}

// Exceptions of the serializer pass to the caller, which needs them to tell a refused XML save
// from a real failure.
QByteArray saved(const Document& document, bool xml)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    document.serialize(serializerFor(xml), &buffer);
    return bytes;
}

void load(Document& document, bool xml, const QByteArray& bytes)
{
    QBuffer buffer;
    // The bytes must be set before opening, because QBuffer ignores setData while it is open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    document.deserialize(serializerFor(xml), &buffer);
}

// A document with one undoable change already made.
std::unique_ptr<fuzzdoc::FuzzDocument> makeDocument(const UndoStackPtr& stack)
{
    auto document = std::make_unique<fuzzdoc::FuzzDocument>(stack);
    // Moves count from its default 5 to 7, so that the history holds a change whose undo and redo
    // can be observed.
    document->rootModel()->set_dataProperty(QStringLiteral("count"), 7);
    return document;
}

void writeSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    UndoStackPtr stack(new QUndoStack);
    auto document = makeDocument(stack);
    auto root = document->rootModel();
    root->set_dataProperty(QStringLiteral("title"), QStringLiteral("Seed"));
    // The explicit length keeps all three bytes; as a plain C string the text would end at its
    // leading zero.
    root->set_dataProperty(QStringLiteral("bytes"), QByteArray("\x00\x01\xff", 3));
    auto items = std::dynamic_pointer_cast<SubmodelsList>(
        modelFromVariant(root->get_dataProperty(QStringLiteral("items"))));
    items->append(QStringLiteral("fuzzdoc::Item"));
    // An Item inside an Item gives the seeds a nested list to start from.
    auto children = std::dynamic_pointer_cast<SubmodelsList>(
        modelFromVariant(items->at(0)->get_dataProperty(QStringLiteral("children"))));
    children->append(QStringLiteral("fuzzdoc::Item"));
    auto image = std::dynamic_pointer_cast<ImageObject>(
        modelFromVariant(root->get_dataProperty(QStringLiteral("image"))));
    QImage tiny(2, 2, QImage::Format_RGB32);
    tiny.fill(Qt::red);
    image->set_image(tiny);
    for (const bool xml : {true, false}) {
        QFile file(folder + (xml ? QStringLiteral("/document.xml") : QStringLiteral("/document.bin")));
        file.open(QIODevice::WriteOnly);
        // The leading byte must match the test of the lowest bit in LLVMFuzzerTestOneInput: 0
        // selects XML, 1 the data stream.
        file.write(QByteArray(1, xml ? '\0' : '\1') + saved(*document, xml));
    }
    std::exit(0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::startGuiApplication(argc, argv);
    toolbox::registerMetaTypes();
    fuzzsupport::silence();
    qRegisterMetaType<fuzzdoc::Item*>();
    qRegisterMetaType<fuzzdoc::ItemList*>();
    qRegisterMetaType<fuzzdoc::Root*>();
    // Comes last because writeSeeds already constructs models and an image, which need the
    // application and the registered types.
    if (const char* seeds = std::getenv("DOCUMENT_FUZZER_SEEDS"))
        writeSeeds(QString::fromLocal8Bit(seeds));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Without a first byte there is no form to choose, and size - 1 below would wrap around. A
    // single byte is enough: it loads an empty text.
    if (size == 0)
        return 0;
    const bool xml = (data[0] & 1) == 0;
    const QByteArray input(reinterpret_cast<const char*>(data) + 1, static_cast<int>(size - 1));

    UndoStackPtr stack(new QUndoStack);
    auto document = makeDocument(stack);
    // Holding the old root keeps it alive after a load replaces it, so its address cannot be
    // reused and comparing pointers stays meaningful.
    const std::shared_ptr<DataStore> before = document->rootModel();
    const QByteArray contentBefore = content(*document);
    const int countBefore = stack->count();

    bool loaded = false;
    // Only these two exception types, with those derived from them, count as a refused input.
    // Anything else leaves the function uncaught and ends the run.
    try {
        load(*document, xml, input);
        loaded = true;
    } catch (const toolbox::error::exception&) {
    } catch (const std::runtime_error&) {
        // version upgrading and length converters
    }

    if (!loaded) {
        // Both tests are needed: the same root could have been partly filled, and a new root could
        // hold equal content.
        if (document->rootModel() != before || content(*document) != contentBefore)
            fail("a failed load changed the document");
        if (stack->count() != countBefore || stack->index() != countBefore || !stack->canUndo())
            fail("a failed load changed the undo stack");
        // Undoing must bring count from 7 back to 5 on the old root, which shows that the command
        // still acts on the model in use.
        stack->undo();
        if (before->get_dataProperty(QStringLiteral("count")).toInt() != 5)
            fail("undo after a failed load does not work");
        stack->redo();
        if (before->get_dataProperty(QStringLiteral("count")).toInt() != 7)
            fail("redo after a failed load does not work");
        // Locals are destroyed in reverse order, the document before this stack reference, so the
        // commands are dropped while the document still exists.
        stack->clear();
        return 0;
    }

    const std::shared_ptr<DataStore> after = document->rootModel();
    if (after == before)
        fail("a load kept the old root");
    if (stack->count() != countBefore + 1 || !stack->canUndo())
        fail("a load is not one undo step");
    // Taken before the round trips and the undo, as the reference for both the data stream
    // comparison and the redo at the end.
    const QByteArray contentAfter = content(*document);

    // What was loaded saves, in both forms, and loads again to the same content.
    for (const bool form : {true, false}) {
        // A separate stack keeps the second load out of the history under test, where the first
        // load must stay the latest step.
        UndoStackPtr otherStack(new QUndoStack);
        auto other = makeDocument(otherStack);
        QByteArray bytes;
        try {
            bytes = saved(*document, form);
        } catch (const toolbox::error::exception& error) {
            // Texts read from a data stream may hold characters that XML cannot store; the
            // save is refused with a clear error and nothing is written.
            if (form && QByteArray(error.what()).startsWith("Cannot save"))
                continue;
            throw;
        }
        // These bytes come from a save that succeeded, so here every standard exception is a
        // failure, unlike in the first load. Its text is printed separately because fail takes one
        // fixed message.
        try {
            load(*other, form, bytes);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "DocumentFuzzer: %s\n", error.what());
            fail(form ? "a loaded document does not load again from XML"
                      : "a loaded document does not load again from the data stream");
        }
        // XML does not tell a null text from an empty one, so that form compares as XML.
        const bool same = form ? saved(*other, true) == saved(*document, true)
                               : content(*other) == contentAfter;
        if (!same) {
            std::fprintf(stderr, "loaded:\n%s\nread back:\n%s\n", saved(*document, true).constData(),
                         saved(*other, true).constData());
            fail(form ? "a loaded document reads back different from XML"
                      : "a loaded document reads back different from the data stream");
        }
        otherStack->clear();
    }

    // Runs after the round trips, so it also shows that saving left the document and its history
    // intact. The very same root object must return, since the earlier change of count was made on
    // it.
    stack->undo();
    if (document->rootModel() != before || content(*document) != contentBefore)
        fail("undo of a load does not restore the document");
    stack->redo();
    if (document->rootModel() != after || content(*document) != contentAfter)
        fail("redo of a load does not restore the loaded document");
    stack->clear();
    return 0;
}
