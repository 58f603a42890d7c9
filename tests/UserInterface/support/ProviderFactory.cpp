/*
 * Builds an SCDataProvider for a QML scene and hands it to the JavaScript engine, which deletes it
 * once no script refers to it.
 */
#include "ProviderFactory.h"

#include "UserInterface/SCDataProvider.h"
#include "toolbox/qt/model/DataStore.h"

#include <QQmlEngine>

namespace uitest {

QObject* ProviderFactory::createProvider(QObject* model, const QString& key,
                                         const QVariantMap& parameters)
{
    // A model that is no DataStore reaches the provider as null.
    auto* provider = new declarative::SCDataProvider(
        qobject_cast<toolbox::qt::model::DataStore*>(model), key, parameters);
    provider->setupTransformer();
    QQmlEngine::setObjectOwnership(provider, QQmlEngine::JavaScriptOwnership);
    return provider;
}

} // namespace uitest
