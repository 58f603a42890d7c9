#pragma once

#include "toolbox/paper/Units.h"

#include <QObject>

namespace toolbox::qt::ui {

// The length unit the user interface shows lengths in; points until the runtime sets it from the
// "measurement" setting. One per process, made on first use and kept until exit. GUI thread only.
class DataProvidersManager : public QObject
{
    Q_OBJECT
public:
    static DataProvidersManager* instance();

    Q_INVOKABLE toolbox::physical::units::length getCurrentUnits() const;
    // Emits systemUnitsChanged only when `units` differs from the held unit.
    Q_INVOKABLE void setCurrentUnits(toolbox::physical::units::length units);

signals:
    void systemUnitsChanged();

private:
    DataProvidersManager() = default;

    toolbox::physical::units::length m_units = toolbox::physical::units::points;
};

} // namespace toolbox::qt::ui
