/*
 * Holds the process-wide length unit and stores a new one before announcing it, so listeners that
 * ask back already get the new unit.
 */
#include "UserInterface/DataProvidersManager.h"

namespace toolbox::qt::ui {

DataProvidersManager* DataProvidersManager::instance()
{
    static DataProvidersManager manager;
    return &manager;
}

toolbox::physical::units::length DataProvidersManager::getCurrentUnits() const
{
    return m_units;
}

void DataProvidersManager::setCurrentUnits(toolbox::physical::units::length units)
{
    if (units == m_units)
        return;
    m_units = units;
    emit systemUnitsChanged();
}

} // namespace toolbox::qt::ui
