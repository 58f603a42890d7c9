#pragma once

#include "app/model/GraphicsElement.h"

#include <QSet>
#include <QString>

namespace app::model {

// An element drawn as outlines (text, barcode). A change that can alter the outline posts
// "app::model::PathElementBase::PathCacheNeedsInvalidation" on the message bus.
class PathElementBase : public GraphicsElement
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit PathElementBase(toolbox::qt::model::Document* document);

    void dataPropertyUpdated(const QString& name) override;
    // Attributes whose changes leave the outline as it is: {"position", "color"}.
    virtual const QSet<QString>& pathNeutralProperties() const;
};

} // namespace app::model
