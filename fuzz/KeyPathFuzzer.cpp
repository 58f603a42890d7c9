/*
 * Resolves one text per run against a model tree built once, and traps when the ways of resolving
 * a path disagree. Node and Leaf offer submodels, lists and plain attributes to walk through, and
 * Tree arranges them in a document that tree() keeps for the whole process. The parts of a text
 * are first parsed one by one; then the whole path is traced into steps, which are compared with
 * keyPathValue and with a trace back to the root. The types must be registered before tree() is
 * first called, because the tree is constructed from class names.
 */
#include "FuzzSupport.h"

#include "toolbox/MetaTypes.h"
#include "toolbox/error/Error.h"
#include "toolbox/qt/model/AccessPoint.h"
#include "toolbox/qt/model/DataStore.h"
#include "toolbox/qt/model/Detached.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/KeyPathPart.h"
#include "toolbox/qt/model/Properties.h"
#include "toolbox/qt/model/SubmodelsList.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

// Any text as a key path over a small fixed tree either fails cleanly (false, or
// toolbox::error::exception) or resolves to steps whose attributes can be read, and whose last
// plain attribute traced back to the top model resolves to the same model and key again.

namespace fuzzkeys {

using namespace toolbox::qt::model;

class Node : public DataStore
{
    Q_OBJECT
    Q_PROPERTY(fuzzkeys::Node* child READ child)
    Q_PROPERTY(toolbox::qt::model::SubmodelsList* items READ items)

public:
    Q_INVOKABLE explicit Node(toolbox::qt::model::Document* document)
        : DataStore(document)
    {
        registerStringProperty(this, "name", QStringLiteral("node"));
        registerDataProperty("size", 3, 1, 9, plainValue);
        // Starts null, since creating a Node here would construct Nodes without end. Tree fills it
        // for the root only, so a path through child twice meets a null submodel.
        registerSubmodelProperty(this, "child", std::shared_ptr<DataStore>());
        registerSubmodelProperty(this, "items", makeModel<SubmodelsList>(document));
    }
    Node* child() const { return nullptr; }
    SubmodelsList* items() const { return nullptr; }
};

// Shares name with Node but has value in place of size, so entries of one list differ in the keys
// they answer to.
class Leaf : public DataStore
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit Leaf(toolbox::qt::model::Document* document)
        : DataStore(document)
    {
        registerDataProperty("value", 1, boundNone(), boundNone(), plainValue);
        registerStringProperty(this, "name", QStringLiteral("leaf"));
    }
};

} // namespace fuzzkeys

#include "KeyPathFuzzer.moc"

namespace {

using namespace toolbox::qt::model;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "KeyPathFuzzer: %s\n", what);
    __builtin_trap();
}

// Meant for a Node, as a Leaf registers no items. The result is null if the stored model is not a
// list.
std::shared_ptr<SubmodelsList> itemsOf(DataStore* node)
{
    return std::dynamic_pointer_cast<SubmodelsList>(
        modelFromVariant(node->get_dataProperty(QStringLiteral("items"))));
}

// root.child = node; root.items = [node, leaf, node]; root.items[0].items = [leaf].
struct Tree
{
    Tree()
        : document(std::make_shared<detached::vh>(), Document::validators_list_t())
    {
        root = document.construct(QStringLiteral("fuzzkeys::Node"));
        root->set_dataProperty(QStringLiteral("child"),
                               variantFromModel(document.construct(QStringLiteral("fuzzkeys::Node"))));
        auto items = itemsOf(root.get());
        items->append(QStringLiteral("fuzzkeys::Node"));
        items->append(QStringLiteral("fuzzkeys::Leaf"));
        items->append(QStringLiteral("fuzzkeys::Node"));
        itemsOf(items->at(0).get())->append(QStringLiteral("fuzzkeys::Leaf"));
        document.setRoot(root);
    }

    // Declared before root so that it exists when the constructor body builds the models, and is
    // destroyed after that reference is gone.
    Document document;
    std::shared_ptr<DataStore> root;
};

Tree& tree()
{
    // Built on the first call and shared by all inputs, so code that runs per input must not
    // change it, or a result would depend on earlier inputs.
    static Tree instance;
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::startCoreApplication(argc, argv);
    toolbox::registerMetaTypes();
    fuzzsupport::silence();
    qRegisterMetaType<fuzzkeys::Node*>();
    qRegisterMetaType<fuzzkeys::Leaf*>();
    tree();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Invalid UTF-8 turns into replacement characters, so any bytes give a text to try.
    const QString path =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    DataStore* root = tree().root.get();

    // Parsing each part separately also reaches those that the walk below would not get to after
    // an earlier part fails. An exception skips just that part.
    for (const QString& part : KeyPathPart::split(path)) {
        try {
            const KeyPathPart parsed = KeyPathPart::parse(part);
            // The marker for all entries is the one index exempt from the rule that an index is
            // not negative.
            if (parsed.indexed && parsed.index < 0 && parsed.index != KeyPathPart::allEntries)
                fail("a negative index was accepted");
        } catch (const toolbox::error::exception&) {
        }
    }

    access_point::steps_t steps;
    bool resolved = false;
    try {
        resolved = access_point::traceWholeOrPartialPath(root, path, steps);
    } catch (const toolbox::error::exception&) {
        return 0;
    }
    if (!resolved)
        return 0;
    // The calls of last() below need at least one step, as taking the last entry of an empty list
    // is undefined.
    if (steps.isEmpty())
        fail("a resolved path has no steps");

    for (const access_point::step_t& step : steps) {
        if (!step.first)
            fail("a step without a model");
        const access_point point{step.first, step.second};
        try {
            // The results are dropped, since only reading them matters. An exception skips the
            // remaining reads of this step, and the loop goes on with the next.
            point.metaTypeId();
            point.minBound();
            point.maxBound();
            point.value();
        } catch (const toolbox::error::exception&) {
            // "*" names no single attribute
        }
    }

    // Stands outside any try block: the path has already resolved, so an exception here is a
    // failure and ends the run.
    const access_point last = access_point::keyPathValue(root, path);
    if (last.model != steps.last().first || last.key != steps.last().second)
        fail("keyPathValue differs from the last step");

    // A last step with no key, or whose key is no data property of its model, has no plain
    // attribute to trace back.
    if (!last.key.isEmpty() && last.model->hasDataProperty(last.key)) {
        const access_point traced = access_point::traceKeyPath(last.model, last.key);
        if (traced.model != root)
            fail("tracing does not reach the top model");
        // The traced path may be spelled differently from the input, so the model and key it leads
        // to are compared, not the text. For the name of the leaf in root.items[0].items, it must
        // lead to that same leaf and "name".
        const access_point again = access_point::keyPathValue(root, traced.key);
        if (again.model != last.model || again.key != last.key)
            fail("a traced path does not lead back to its attribute");
    }
    return 0;
}
