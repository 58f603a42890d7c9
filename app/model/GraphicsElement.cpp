/*
 * Stores what page elements have in common as named properties of the DataStore base: placement,
 * colours, size and background. The constructor registers every name with its default; getters
 * read through the references declared in the class, while setters write by name, so a renamed
 * property must change in the registration, the reference and the setter together. Position and
 * size are sub-models without a setter here, and callers change their components. Values read from
 * a document pass through deserializeProperty, which checks the two colours before the base class
 * takes over.
 */
#include "app/model/GraphicsElement.h"

#include "app/model/ModelAccess.h"
#include "pdf/ColorUtility.h"
#include "pdf/Colors.h"
#include "toolbox/error/Error.h"
#include "toolbox/logger/Logger.h"
#include "toolbox/qt/model/Properties.h"

#include <limits>

namespace app::model {

namespace {

using toolbox::physical::units::centimeters;
using toolbox::physical::units::points;

QVariant colorVariant(pdf::eColor standard)
{
    return QVariant::fromValue(pdf::ColorUtility::fromStandardColor(standard));
}

// No colour at all is a stored state of its own; a colour without a colour space is not.
bool readsAsColor(const QVariant& stored)
{
    // convert() changes a variant in place, so it works on a copy and `stored` keeps its original
    // type for the test at the end.
    QVariant value = stored;
    if (value.userType() != qMetaTypeId<pdf::ColorPtr>() && !value.convert(qMetaTypeId<pdf::ColorPtr>()))
        return false;
    const pdf::ColorPtr color = value.value<pdf::ColorPtr>();
    // A null colour is accepted only if it was stored as a ColorPtr. A null that came out of
    // converting some other type is rejected, and a colour that is there must be valid.
    return !color ? stored.userType() == qMetaTypeId<pdf::ColorPtr>() : color->isValid();
}

} // namespace

GraphicsElement::GraphicsElement(toolbox::qt::model::Document* document)
    : DataStore(document)
{
    using toolbox::qt::model::makeModel;
    toolbox::qt::model::registerStringProperty(this, "column", QString());
    // Both coordinates start at 10 pt and may be negative, down to -10000 pt, whereas the
    // components of "elementSize" below start at 10 cm and stay within 0 to 100 cm.
    toolbox::qt::model::registerSubmodelProperty(
        this, "position",
        makeModel<UniVector2>(document, UniVector2::LengthSpec{10, -10000, 10000, points},
                              UniVector2::LengthSpec{10, -10000, 10000, points}));
    registerDataProperty("color", colorVariant(pdf::eColor::CmykBlack), boundNone(), boundNone(), plainValue);
    registerDataProperty("angle", 0.0, -360.0, 360.0, plainValue);
    // The lower bound of 0.1 keeps zero and negative factors out of the permitted range.
    registerDataProperty("scale", 1.0, 0.1, 10.0, plainValue);
    // Holds a sum of the anchor bits, so left and top together are 1 + 4 = 5; the default 0 has no
    // bit set.
    registerDataProperty("anchor", 0, boundNone(), boundNone(), plainValue);
    registerDataProperty("hasSize", false, boundNone(), boundNone(), plainValue);
    toolbox::qt::model::registerSubmodelProperty(
        this, "elementSize",
        makeModel<UniVector2>(document, UniVector2::LengthSpec{10, 0, 100, centimeters},
                              UniVector2::LengthSpec{10, 0, 100, centimeters}));
    registerDataProperty("backgroundMode", QVariant::fromValue(None), boundNone(), boundNone(), plainValue);
    registerDataProperty("backgroundColor", colorVariant(pdf::eColor::CmykWhite), boundNone(), boundNone(),
                         plainValue);
}

void GraphicsElement::deserializeProperty(const QString& name, sDataPropertyInfo& info, const QVariant& stored,
                                          bool resetFirst)
{
    if ((name == QLatin1String("color") || name == QLatin1String("backgroundColor")) && !readsAsColor(stored)) {
        TOOLBOX_LOG_WARNING << "The element attribute '" << name.toStdString()
                            << "' holds no readable colour; it keeps its default.";
        // The default is written rather than the entry just skipped, so an element that held
        // another colour before the read also ends up with the default. The early return keeps the
        // unreadable value from reaching the base class.
        set_dataProperty(name, info.defaultValue);
        return;
    }
    DataStore::deserializeProperty(name, info, stored, resetFirst);
}

QString GraphicsElement::column() const
{
    return readValue<QString>(columnRef);
}

void GraphicsElement::setColumn(const QString& value)
{
    set_dataProperty(QStringLiteral("column"), value);
}

std::shared_ptr<UniVector2> GraphicsElement::position() const
{
    return readSubmodel<UniVector2>(positionRef);
}

UniVector2* GraphicsElement::positionRaw() const
{
    // The shared_ptr from position() is a temporary that ends with this statement, so the raw
    // pointer does not keep the vector alive. C++ code that needs it for longer should hold the
    // result of position().
    return keptByCpp(position());
}

pdf::ColorPtr GraphicsElement::color() const
{
    return readValue<pdf::ColorPtr>(colorRef);
}

void GraphicsElement::setColor(const pdf::ColorPtr& value)
{
    set_dataProperty(QStringLiteral("color"), QVariant::fromValue(value));
}

double GraphicsElement::angle() const
{
    return readValue<double>(angleRef);
}

void GraphicsElement::setAngle(double value)
{
    set_dataProperty(QStringLiteral("angle"), value);
}

int GraphicsElement::anchor() const
{
    return readValue<int>(anchorRef);
}

void GraphicsElement::setAnchor(int value)
{
    set_dataProperty(QStringLiteral("anchor"), value);
}

double GraphicsElement::scale() const
{
    return readValue<double>(scaleRef);
}

void GraphicsElement::setScale(double value)
{
    set_dataProperty(QStringLiteral("scale"), value);
}

bool GraphicsElement::hasSize() const
{
    return readValue<bool>(hasSizeRef);
}

void GraphicsElement::setHasSize(bool value)
{
    // Changes the flag alone; the vector in "elementSize" keeps its components whether the flag is
    // on or off.
    set_dataProperty(QStringLiteral("hasSize"), value);
}

std::shared_ptr<UniVector2> GraphicsElement::elementSize() const
{
    return readSubmodel<UniVector2>(elementSizeRef);
}

UniVector2* GraphicsElement::elementSizeRaw() const
{
    return keptByCpp(elementSize());
}

GraphicsElement::BackgroundMode GraphicsElement::backgroundMode() const
{
    return readValue<BackgroundMode>(backgroundModeRef);
}

void GraphicsElement::setBackgroundMode(BackgroundMode value)
{
    set_dataProperty(QStringLiteral("backgroundMode"), QVariant::fromValue(value));
}

pdf::ColorPtr GraphicsElement::backgroundColor() const
{
    return readValue<pdf::ColorPtr>(backgroundColorRef);
}

void GraphicsElement::setBackgroundColor(const pdf::ColorPtr& value)
{
    set_dataProperty(QStringLiteral("backgroundColor"), QVariant::fromValue(value));
}

namespace {

// QML reads the maps as properties: a colour without a preview (Lab, ICC-based) is logged and
// reads as an empty map instead of throwing into QML.
QVariantMap mapForQml(const pdf::ColorPtr& color)
{
    return valueOrErrorEvent<QVariantMap>([&] { return colors::colorToVariantMap(color); }, TOOLBOX_ERROR_LOCATION);
}

} // namespace

QVariantMap GraphicsElement::qmlColor() const
{
    return mapForQml(color());
}

void GraphicsElement::setQmlColor(const QVariantMap& map)
{
    // A map that yields no colour is dropped here, so this setter cannot clear a colour; setColor
    // passes a null pointer on to the store.
    if (pdf::ColorPtr value = colors::colorFromVariantMap(map))
        setColor(value);
}

QVariantMap GraphicsElement::qmlBackgroundColor() const
{
    return mapForQml(backgroundColor());
}

void GraphicsElement::setQmlBackgroundColor(const QVariantMap& map)
{
    if (pdf::ColorPtr value = colors::colorFromVariantMap(map))
        setBackgroundColor(value);
}

QString GraphicsElement::typeName() const
{
    // metaObject() is virtual, so an ImageElement answers "app::model::ImageElement" even through
    // a base pointer. A subclass without Q_OBJECT would report the name of its parent class.
    return QString::fromLatin1(metaObject()->className());
}

} // namespace app::model
