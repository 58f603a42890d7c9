#pragma once

#include "pdf/IElementColors.h"

#include <QString>

#include <memory>
#include <vector>

namespace toolbox::qt::model {
class DataStore;
}

namespace colors {

/// The element colours of a document model: the "color" attribute of every item of class
/// elementClass (or a subclass) in every item of class pageClass (or a subclass) of the model's
/// "pageTemplates" list. The elements are found once, when the object is made; use it for one
/// walk and drop it. Colours are read and written on the thread that owns the model.
class ModelElementColors : public IElementColors
{
public:
    explicit ModelElementColors(const std::shared_ptr<toolbox::qt::model::DataStore>& documentModel,
                                const QString& pageClass = QStringLiteral("app::model::PageTemplate"),
                                const QString& elementClass = QStringLiteral("app::model::GraphicsElement"));

    int count() const override;
    /// The attribute's colour, converted by the type system when it holds another type; empty when
    /// that fails or the element has no "color" attribute.
    pdf::ColorPtr color(int index) const override;
    /// set_dataProperty("color", ...): an ordinary undoable change.
    void setColor(int index, const pdf::ColorPtr& color) override;

private:
    std::vector<std::shared_ptr<toolbox::qt::model::DataStore>> m_elements;
};

} // namespace colors
