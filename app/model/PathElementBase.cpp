/*
 * Announces on the message bus each attribute change that may alter an element's outline; an
 * attribute counts as altering it unless pathNeutralProperties names it.
 */
#include "app/model/PathElementBase.h"

#include "app/runtime/MessageDispatcher.h"

namespace app::model {

PathElementBase::PathElementBase(toolbox::qt::model::Document* document)
    : GraphicsElement(document)
{
}

void PathElementBase::dataPropertyUpdated(const QString& name)
{
    GraphicsElement::dataPropertyUpdated(name);
    // The set comes from a virtual call, so a subclass can name further neutral attributes.
    if (!pathNeutralProperties().contains(name))
        MessageDispatcher::instance().post(QStringLiteral("app::model::PathElementBase::PathCacheNeedsInvalidation"),
                                           this, QVariant());
}

const QSet<QString>& PathElementBase::pathNeutralProperties() const
{
    static const QSet<QString> names{QStringLiteral("position"), QStringLiteral("color")};
    return names;
}

} // namespace app::model
