/*
 * Makes the program's types known to Qt by name, so that variants, queued arguments and models can
 * use them, and defines how four enumerations pass through a QDataStream. The first
 * registerMetaTypes call runs registerAll: toolbox types, PDF types, message bus, symbology, model
 * classes, then the installed user-interface step. A function-local static makes that run happen
 * once. The step sits in a static shared by its setter and registerAll, so one installed after the
 * run is stored but not called.
 */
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
#include "toolbox/qt/BoundedVariantReader.h"
#include "toolbox/qt/animation/Animation.h"
#include "toolbox/qt/animation/Key.h"
#include "toolbox/qt/animation/Timeline.h"
#include "toolbox/qt/model/Blob.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/ImageObject.h"
#include "toolbox/qt/model/SubmodelsList.h"
#include "toolbox/qt/ui/OperationMetaTypes.h"

#include <QByteArray>
#include <QDataStream>
#include <QImage>
#include <QMetaEnum>
#include <QMetaType>

namespace app::model {

namespace {

// Function-local, so it is constructed on first use, even when a static initialiser elsewhere
// installs the step early. It starts empty, which registerAll tests before calling it.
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
    // This name and the "Ptr" name below lead to one type id, so a variant made under either
    // matches the other. The pointer to const is a different type with its own id, and a variant
    // holding one kind does not count as the other.
    qRegisterMetaType<std::shared_ptr<T>>("std::shared_ptr<" + className + '>');
    qRegisterMetaType<std::shared_ptr<T>>(className + "Ptr");
    qRegisterMetaType<std::shared_ptr<const T>>(className + "ConstPtr");
}

void registerToolboxTypesOnce()
{
    toolbox::registerMetaTypes();
    toolbox::qt::ui::registerOperationMetaTypes();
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

// Registered under its full name, with stream operators, and listed among the leaves the
// readers of model data accept.
template <typename Enum>
void registerEnum(const char* name)
{
    qRegisterMetaType<Enum>(name);
    // Without this step a QVariant holding the enum could not be written to or read from a
    // QDataStream. It binds the operators defined further down, which ModelTypes.h declares.
    qRegisterMetaTypeStreamOperators<Enum>(name);
    toolbox::qt::addModelLeafType(qMetaTypeId<Enum>());
}

void registerSymbology()
{
    using Symbology = BarcodeElement::Symbology;
    // Qt refuses a second converter for the same pair of types, one more reason why this runs once
    // per process.
    QMetaType::registerConverter<Symbology, int>([](Symbology value) { return int(value); });
    // Keeps the low 8 bits, as readEnum does: 0x0103 becomes 3 and -1 becomes 255. The number is
    // not compared with the enumerators here; readEnum does that for streamed values.
    QMetaType::registerConverter<int, Symbology>([](int value) { return Symbology(value & 0xFF); });
    registerEnum<Symbology>("app::model::BarcodeElement::Symbology");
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
    registerEnum<GraphicsElement::BackgroundMode>("app::model::GraphicsElement::BackgroundMode");
    registerEnum<TextElement::LineMode>("app::model::TextElement::LineMode");
    registerEnum<ImageElement::FitMode>("app::model::ImageElement::FitMode");
}

void registerAll()
{
    // Goes through the guarded function, not registerToolboxTypesOnce, so an earlier call for the
    // toolbox types alone is not repeated.
    registerToolboxMetaTypes();
    registerPdfMetaTypes();
    MessageDispatcher::registerMetaTypes();
    registerSymbology();
    registerModelClasses();
    if (userInterfaceStep())
        userInterfaceStep()();
}

} // namespace

namespace {

// The width on the stream is fixed at 32 bits whatever the enum's underlying type, so changing
// that type leaves stored data readable.
template <typename Enum>
QDataStream& writeEnum(QDataStream& stream, Enum value)
{
    return stream << qint32(value);
}

// Works on a local number and assigns only at the end, so both failures leave the caller's value
// as it was. A stored 0x0102 is looked up as 2, and -1 as 255. The enum must be known to Qt's
// meta-object system for the lookup by value.
template <typename Enum>
QDataStream& readEnum(QDataStream& stream, Enum& value)
{
    qint32 stored = 0;
    stream >> stored;
    // After a short read the number is 0, which may name an enumerator; returning here keeps it
    // from being taken for a stored value.
    if (stream.status() != QDataStream::Ok)
        return stream;
    const int low = stored & 0xFF;
    if (!QMetaEnum::fromType<Enum>().valueToKey(low)) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    value = Enum(low);
    return stream;
}

} // namespace

// These operators must stay in app::model: Qt's templates find them by argument-dependent lookup,
// which searches the namespace around the enum's class.
QDataStream& operator<<(QDataStream& stream, BarcodeElement::Symbology value)
{
    return writeEnum(stream, value);
}

QDataStream& operator>>(QDataStream& stream, BarcodeElement::Symbology& value)
{
    return readEnum(stream, value);
}

QDataStream& operator<<(QDataStream& stream, GraphicsElement::BackgroundMode value)
{
    return writeEnum(stream, value);
}

QDataStream& operator>>(QDataStream& stream, GraphicsElement::BackgroundMode& value)
{
    return readEnum(stream, value);
}

QDataStream& operator<<(QDataStream& stream, TextElement::LineMode value)
{
    return writeEnum(stream, value);
}

QDataStream& operator>>(QDataStream& stream, TextElement::LineMode& value)
{
    return readEnum(stream, value);
}

QDataStream& operator<<(QDataStream& stream, ImageElement::FitMode value)
{
    return writeEnum(stream, value);
}

QDataStream& operator>>(QDataStream& stream, ImageElement::FitMode& value)
{
    return readEnum(stream, value);
}

void registerToolboxMetaTypes()
{
    // The comma expression runs the registration and yields true. Initialisation of a local static
    // is thread-safe, and one that ends in an exception is tried again at the next call.
    static const bool registered = (registerToolboxTypesOnce(), true);
    (void)registered;
}

void registerPdfMetaTypes()
{
    pdf::registerMetaTypes();
}

void registerMetaTypes()
{
    // The user-interface step runs inside this initialisation, so it must not call
    // registerMetaTypes itself: re-entering a static's initialiser is undefined behaviour.
    static const bool registered = (registerAll(), true);
    (void)registered;
}

// Replaces any step set before, and an empty function removes it. There is no lock, so set it
// before other threads can start the registration.
void setUserInterfaceTypeRegistration(std::function<void()> step)
{
    userInterfaceStep() = std::move(step);
}

} // namespace app::model
