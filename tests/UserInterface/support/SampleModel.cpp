/*
 * Supplies tests with a small document whose root is one SampleModel. The constructor registers
 * each property under a text key, and the accessors read and write through the same key, so the
 * values live in the DataStore and not in fields here. SampleDocument registers the types, has the
 * document construct the model by class name and then clears the undo stack.
 */
#include "SampleModel.h"

#include "toolbox/MetaTypes.h"
#include "toolbox/qt/model/Detached.h"
#include "toolbox/qt/model/ModelMetaTypes.h"
#include "toolbox/qt/model/Properties.h"

namespace uitest {

using namespace toolbox::qt::model;
using toolbox::paper::multi_t;
using toolbox::paper::universal_t;

SampleModel::SampleModel(Document* document)
    : DataStore(document)
{
    // The values after the key are the default, the lower and the upper bound: "rows" starts at 2
    // and ranges from 1 to 20.
    registerDataProperty("flag", false, false, true, plainValue);
    registerDataProperty("mode", 0, 0, 2, plainValue);
    registerStringProperty(this, "name", QStringLiteral("sample"));
    registerDataProperty("ratio", 1.0, 0.0, 10.0, plainValue);
    registerDataProperty("rows", 2, 1, 20, plainValue);
    registerDataProperty("length", QVariant::fromValue(universal_t::fromString("10_mm")),
                         QVariant::fromValue(universal_t::fromString("1_pt")),
                         QVariant::fromValue(universal_t::fromString("1000_mm")), plainValue);
    registerDataProperty("multi", QVariant::fromValue(multi_t::fromString("10_mm;1_cm;")),
                         boundNone(), boundNone(), plainValue);
}

// The accessors' keys must match the registered names exactly; nothing checks the texts at compile
// time.
bool SampleModel::flag() { return get_dataProperty(QStringLiteral("flag")).toBool(); }
void SampleModel::setFlag(bool value) { set_dataProperty(QStringLiteral("flag"), value); }
int SampleModel::mode() { return get_dataProperty(QStringLiteral("mode")).toInt(); }
void SampleModel::setMode(int value) { set_dataProperty(QStringLiteral("mode"), value); }
QString SampleModel::name() { return get_dataProperty(QStringLiteral("name")).toString(); }
void SampleModel::setName(const QString& value) { set_dataProperty(QStringLiteral("name"), value); }
double SampleModel::ratio() { return get_dataProperty(QStringLiteral("ratio")).toDouble(); }
void SampleModel::setRatio(double value) { set_dataProperty(QStringLiteral("ratio"), value); }
int SampleModel::rows() { return get_dataProperty(QStringLiteral("rows")).toInt(); }
void SampleModel::setRows(int value) { set_dataProperty(QStringLiteral("rows"), value); }

SampleDocument::SampleDocument()
    : stack(new QUndoStack)
{
    toolbox::registerMetaTypes();
    registerModelMetaTypes();
    // Comes before construct(), which is given the class as text.
    qRegisterMetaType<SampleModel*>("uitest::SampleModel*");
    document = std::make_unique<Document>(std::make_shared<detached::vh>(),
                                          Document::validators_list_t(), stack);
    model = std::dynamic_pointer_cast<SampleModel>(document->construct(QStringLiteral("uitest::SampleModel")));
    document->setRoot(model);
    // A test starts with nothing to undo, whatever the set-up put on the stack.
    stack->clear();
}

SampleDocument::~SampleDocument()
{
    // The model's reference is dropped before the document that constructed it; the stack,
    // declared first, goes last.
    model.reset();
    document.reset();
}

} // namespace uitest
