/*
 * Adds three properties of image elements to those GraphicsElement has already registered by the
 * time this constructor body runs, with getters reading through the references in the class and
 * setters writing by name.
 */
#include "app/model/ImageElement.h"

#include "app/model/ModelAccess.h"
#include "toolbox/qt/model/Properties.h"

namespace app::model {

ImageElement::ImageElement(toolbox::qt::model::Document* document)
    : GraphicsElement(document)
{
    registerDataProperty("allowEmptyPaths", true, boundNone(), boundNone(), plainValue);
    toolbox::qt::model::registerStringProperty(this, "folder", QString());
    // None is ImageElement::None here, as the FitMode value hides the BackgroundMode value of the
    // same name in the base class.
    registerDataProperty("fit", QVariant::fromValue(None), boundNone(), boundNone(), plainValue);
}

bool ImageElement::allowEmptyPaths() const
{
    return readValue<bool>(allowEmptyPathsRef);
}

void ImageElement::setAllowEmptyPaths(bool value)
{
    set_dataProperty(QStringLiteral("allowEmptyPaths"), value);
}

QString ImageElement::folder() const
{
    return readValue<QString>(folderRef);
}

void ImageElement::setFolder(const QString& value)
{
    set_dataProperty(QStringLiteral("folder"), value);
}

ImageElement::FitMode ImageElement::fit() const
{
    return readValue<FitMode>(fitRef);
}

void ImageElement::setFit(FitMode value)
{
    set_dataProperty(QStringLiteral("fit"), QVariant::fromValue(value));
}

} // namespace app::model
