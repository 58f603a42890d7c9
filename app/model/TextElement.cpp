/*
 * Keeps the settings of a text as named data properties in the store it inherits. The constructor
 * registers each name with its default and bounds, getters read through the references declared in
 * the header, and setters write by name. The same name therefore stands in the registration, the
 * reference and the setter, and a rename has to change all of them together.
 */
#include "app/model/TextElement.h"

#include "app/model/ModelAccess.h"
#include "toolbox/qt/model/Properties.h"

namespace app::model {

TextElement::TextElement(toolbox::qt::model::Document* document)
    : PathElementBase(document)
{
    toolbox::qt::model::registerStringProperty(this, "fontFamily", QStringLiteral("Courier New"));
    toolbox::qt::model::registerStringProperty(this, "fontStyle", QString());
    // The numbers are default, minimum and maximum: 22 at first, then 2 to 300.
    registerDataProperty("size", 22.0, 2.0, 300.0, plainValue);
    registerDataProperty("underline", false, boundNone(), boundNone(), plainValue);
    registerDataProperty("overrideLeading", false, boundNone(), boundNone(), plainValue);
    // A value of its own that merely starts equal to "size": setSize(40) writes "size" alone, and
    // this entry stays 22.
    registerDataProperty("leading", 22.0, 2.0, 300.0, plainValue);
    // Wrapped as a LineMode rather than a plain number, to match the type lineMode() reads and
    // setLineMode() writes.
    registerDataProperty("lineMode", QVariant::fromValue(Singleline), boundNone(), boundNone(), plainValue);
}

QString TextElement::fontFamily() const
{
    return readValue<QString>(fontFamilyRef);
}

void TextElement::setFontFamily(const QString& value)
{
    set_dataProperty(QStringLiteral("fontFamily"), value);
}

QString TextElement::fontStyle() const
{
    return readValue<QString>(fontStyleRef);
}

void TextElement::setFontStyle(const QString& value)
{
    set_dataProperty(QStringLiteral("fontStyle"), value);
}

double TextElement::size() const
{
    return readValue<double>(sizeRef);
}

void TextElement::setSize(double value)
{
    set_dataProperty(QStringLiteral("size"), value);
}

bool TextElement::underline() const
{
    return readValue<bool>(underlineRef);
}

void TextElement::setUnderline(bool value)
{
    set_dataProperty(QStringLiteral("underline"), value);
}

bool TextElement::overrideLeading() const
{
    return readValue<bool>(overrideLeadingRef);
}

void TextElement::setOverrideLeading(bool value)
{
    set_dataProperty(QStringLiteral("overrideLeading"), value);
}

double TextElement::leading() const
{
    return readValue<double>(leadingRef);
}

void TextElement::setLeading(double value)
{
    set_dataProperty(QStringLiteral("leading"), value);
}

TextElement::LineMode TextElement::lineMode() const
{
    return readValue<LineMode>(lineModeRef);
}

void TextElement::setLineMode(LineMode value)
{
    set_dataProperty(QStringLiteral("lineMode"), QVariant::fromValue(value));
}

} // namespace app::model
