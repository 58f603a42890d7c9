#pragma once

#include "UserInterface/DataProvider.h"

namespace declarative {

// The provider the QML controller makes for a model attribute (createProvider).
class SCDataProvider : public toolbox::qt::ui::DataProvider
{
    Q_OBJECT
public:
    SCDataProvider(toolbox::qt::model::DataStore* model, const QString& key,
                   const QMap<QString, QVariant>& parameters);

    void setupTransformer() override;

private:
    bool m_setupDone = false;
};

} // namespace declarative
