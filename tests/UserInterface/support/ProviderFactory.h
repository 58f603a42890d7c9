#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace uitest {

// Makes providers for QML as the program's controller does: set up, owned by the engine.
class ProviderFactory : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE QObject* createProvider(QObject* model, const QString& key,
                                        const QVariantMap& parameters = QVariantMap());
};

} // namespace uitest
