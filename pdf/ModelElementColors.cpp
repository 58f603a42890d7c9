/*
 * Gathers the matching elements of a document model once, in the constructor, then reads and
 * writes their "color" property by index. The walk takes pages in list order and the elements
 * inside each page in theirs, so an index stays tied to one element. Colours are not cached: color
 * asks the element at each call and sees what setColor or other code last stored.
 */
#include "pdf/ModelElementColors.h"

#include "toolbox/qt/model/DataStore.h"
#include "toolbox/qt/model/SubmodelsList.h"

#include <QMetaObject>

namespace colors {

namespace {

const QString kColor = QStringLiteral("color");

// The PDF layer cannot see the application's model classes, so they are matched by name along
// the Qt class chain.
bool inherits(const QObject* object, const QString& className)
{
    // Starts at the object's own class, so an exact match passes as well as a subclass.
    for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass()) {
        if (className == QLatin1String(meta->className()))
            return true;
    }
    return false;
}

std::shared_ptr<toolbox::qt::model::SubmodelsList> listAttribute(toolbox::qt::model::DataStore& model, const QString& name)
{
    if (!model.hasDataProperty(name))
        return nullptr;
    return std::dynamic_pointer_cast<toolbox::qt::model::SubmodelsList>(
        toolbox::qt::model::modelFromVariant(model.get_dataProperty(name)));
}

} // namespace

ModelElementColors::ModelElementColors(const std::shared_ptr<toolbox::qt::model::DataStore>& documentModel,
                                       const QString& pageClass, const QString& elementClass)
{
    if (!documentModel)
        return;
    const auto pages = listAttribute(*documentModel, QStringLiteral("pageTemplates"));
    if (!pages)
        return;
    for (int p = 0; p < pages->count(); ++p) {
        const auto page = std::dynamic_pointer_cast<toolbox::qt::model::SubmodelsList>(pages->at(p));
        // Null entries and entries that are no list fail the cast and are skipped here.
        if (!page || !inherits(page.get(), pageClass))
            continue;
        for (int e = 0; e < page->count(); ++e) {
            auto element = page->at(e);
            if (element && inherits(element.get(), elementClass))
                m_elements.push_back(std::move(element));
        }
    }
}

int ModelElementColors::count() const
{
    return int(m_elements.size());
}

pdf::ColorPtr ModelElementColors::color(int index) const
{
    // at() throws std::out_of_range for a bad index; a negative one turns into a huge size_t and
    // is caught too.
    auto& element = *m_elements.at(size_t(index));
    if (!element.hasDataProperty(kColor))
        return nullptr;
    QVariant value = element.get_dataProperty(kColor);
    // convert changes `value` in place, so the return below reads the converted colour.
    if (value.userType() != qMetaTypeId<pdf::ColorPtr>() && !value.convert(qMetaTypeId<pdf::ColorPtr>()))
        return nullptr;
    return value.value<pdf::ColorPtr>();
}

void ModelElementColors::setColor(int index, const pdf::ColorPtr& color)
{
    m_elements.at(size_t(index))->set_dataProperty(kColor, QVariant::fromValue(color));
}

} // namespace colors
