#include "app/model/MetaTypes.h"

#include "app/model/BarcodeElement.h"
#include "app/model/DocumentModel.h"
#include "app/model/ExportOptions.h"
#include "app/model/GraphicsElement.h"
#include "app/model/ImageElement.h"
#include "app/model/ModelTypes.h"
#include "app/model/PageTemplate.h"
#include "app/model/StringTable.h"
#include "app/model/TextElement.h"
#include "app/model/UniVector2.h"
#include "app/runtime/MessageDispatcher.h"
#include "pdf/PdfMetaTypes.h"
#include "toolbox/MetaTypes.h"
#include "toolbox/qt/animation/Animation.h"
#include "toolbox/qt/animation/Key.h"
#include "toolbox/qt/animation/Timeline.h"
#include "toolbox/qt/model/Blob.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/ImageObject.h"
#include "toolbox/qt/model/SubmodelsList.h"

#include <QByteArray>
#include <QImage>
#include <QMetaType>

namespace app::model {

namespace {

std::function<void()>& userInterfaceStep()
{
    static std::function<void()> step;
    return step;
}

// "<class>*", "<class>Ptr" (alias of "std::shared_ptr<class>", registered too) and
// "<class>ConstPtr".
template <typename T>
void registerClass(const QByteArray& className)
{
    qRegisterMetaType<T*>(className + '*');
    qRegisterMetaType<std::shared_ptr<T>>("std::shared_ptr<" + className + '>');
    qRegisterMetaType<std::shared_ptr<T>>(className + "Ptr");
    qRegisterMetaType<std::shared_ptr<const T>>(className + "ConstPtr");
}

void registerToolboxTypesOnce()
{
    toolbox::registerMetaTypes();
    qRegisterMetaType<QImage>("QImage");
    qRegisterMetaType<QByteArray>("QByteArray");
    using namespace toolbox::qt::model;
    registerClass<Document>("toolbox::qt::model::Document");
    registerClass<DataStore>("toolbox::qt::model::DataStore");
    registerClass<SubmodelsList>("toolbox::qt::model::SubmodelsList");
    registerClass<Blob>("toolbox::qt::model::Blob");
    registerClass<ImageObject>("toolbox::qt::model::ImageObject");
    registerClass<animation::Key>("toolbox::qt::model::animation::Key");
    registerClass<animation::Animation>("toolbox::qt::model::animation::Animation");
    registerClass<animation::Timeline>("toolbox::qt::model::animation::Timeline");
}

void registerSymbology()
{
    using Symbology = BarcodeElement::Symbology;
    QMetaType::registerConverter<Symbology, int>([](Symbology value) { return int(value); });
    QMetaType::registerConverter<int, Symbology>([](int value) { return Symbology(value & 0xFF); });
    qRegisterMetaTypeStreamOperators<Symbology>("app::model::BarcodeElement::Symbology");
}

void registerModelClasses()
{
    registerClass<UniVector2>("app::model::UniVector2");
    registerClass<GraphicsElement>("app::model::GraphicsElement");
    registerClass<TextElement>("app::model::TextElement");
    registerClass<BarcodeElement>("app::model::BarcodeElement");
    registerClass<ImageElement>("app::model::ImageElement");
    registerClass<String>("app::model::String");
    registerClass<StringList>("app::model::StringList");
    registerClass<StringTable>("app::model::StringTable");
    StringTable::registerStoredRowsReader();
    registerClass<PageTemplate>("app::model::PageTemplate");
    registerClass<PagesList>("app::model::PagesList");
    registerClass<ExportOptions>("app::model::ExportOptions");
    registerClass<DocumentModel>("app::model::DocumentModel");
    registerClass<CloningOptions>("app::model::CloningOptions");
    // Classes built by name without a registered attribute holding them.
    registerClass<ElementsList>("app::model::ElementsList");
    registerClass<PathElementBase>("app::model::PathElementBase");
    qRegisterMetaType<GraphicsElement::BackgroundMode>();
    qRegisterMetaType<TextElement::LineMode>();
    qRegisterMetaType<ImageElement::FitMode>();
}

void registerAll()
{
    registerToolboxMetaTypes();
    registerPdfMetaTypes();
    MessageDispatcher::registerMetaTypes();
    registerSymbology();
    registerModelClasses();
    if (userInterfaceStep())
        userInterfaceStep()();
}

} // namespace

QDataStream& operator<<(QDataStream& stream, BarcodeElement::Symbology value)
{
    return stream << qint32(value);
}

QDataStream& operator>>(QDataStream& stream, BarcodeElement::Symbology& value)
{
    qint32 stored = 0;
    stream >> stored;
    value = BarcodeElement::Symbology(stored & 0xFF);
    return stream;
}

void registerToolboxMetaTypes()
{
    static const bool registered = (registerToolboxTypesOnce(), true);
    (void)registered;
}

void registerPdfMetaTypes()
{
    pdf::registerMetaTypes();
}

void registerMetaTypes()
{
    static const bool registered = (registerAll(), true);
    (void)registered;
}

void setUserInterfaceTypeRegistration(std::function<void()> step)
{
    userInterfaceStep() = std::move(step);
}

} // namespace app::model
