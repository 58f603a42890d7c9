/*
 * Runs the base transformer setup once per provider; the flag is set after it returns, so later
 * calls do nothing.
 */
#include "UserInterface/SCDataProvider.h"

namespace declarative {

SCDataProvider::SCDataProvider(toolbox::qt::model::DataStore* model, const QString& key,
                               const QMap<QString, QVariant>& parameters)
    : DataProvider(model, key, parameters)
{
}

void SCDataProvider::setupTransformer()
{
    if (m_setupDone)
        return;
    DataProvider::setupTransformer();
    m_setupDone = true;
}

} // namespace declarative
