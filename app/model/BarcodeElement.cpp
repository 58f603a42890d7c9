/*
 * Registers three barcode settings as data properties and gives typed access to them. Getters read
 * through the property references and setters write by name, so each name must be the same text in
 * the registration, the setter and the header's reference.
 */
#include "app/model/BarcodeElement.h"

#include "app/model/ModelAccess.h"

namespace app::model {

BarcodeElement::BarcodeElement(toolbox::qt::model::Document* document)
    : PathElementBase(document)
{
    using toolbox::physical::units::millimeters;
    // A new element is a QR code with the height override on. These two properties have no bounds.
    registerDataProperty("symbology", QVariant::fromValue(QRCode), boundNone(), boundNone(), plainValue);
    registerDataProperty("overrideSymbolHeight", true, boundNone(), boundNone(), plainValue);
    // The default is 20 mm, registered with bounds of 1 mm and 1000 mm.
    registerDataProperty("symbolHeight", lengthVariant(20, millimeters), lengthVariant(1, millimeters),
                         lengthVariant(1000, millimeters), plainValue);
}

BarcodeElement::Symbology BarcodeElement::symbology() const
{
    return readValue<Symbology>(symbologyRef);
}

void BarcodeElement::setSymbology(Symbology value)
{
    // The value is written under the registered name and not kept in a member here, so the next
    // symbology() call reads it back from the property.
    set_dataProperty(QStringLiteral("symbology"), QVariant::fromValue(value));
}

bool BarcodeElement::overrideSymbolHeight() const
{
    return readValue<bool>(overrideSymbolHeightRef);
}

void BarcodeElement::setOverrideSymbolHeight(bool value)
{
    set_dataProperty(QStringLiteral("overrideSymbolHeight"), value);
}

toolbox::paper::universal_t BarcodeElement::symbolHeight() const
{
    return readValue<toolbox::paper::universal_t>(symbolHeightRef);
}

void BarcodeElement::setSymbolHeight(const toolbox::paper::universal_t& value)
{
    set_dataProperty(QStringLiteral("symbolHeight"), QVariant::fromValue(value));
}

} // namespace app::model
