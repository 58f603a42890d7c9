/*
 * Converts between paper lengths and plain numbers in the manager's current unit. The unit is
 * asked on each call and nothing is stored, so a number obtained earlier is stale once the unit
 * changes.
 */
#include "UserInterface/DataTransformer.h"

#include "UserInterface/DataProvidersManager.h"

#include <limits>

namespace toolbox::qt::ui {

DataTransformer::~DataTransformer() = default;

QVariant DataTransformer::toInterface(const QVariant& value) const
{
    return value;
}

QVariant DataTransformer::toModel(const QVariant& value) const
{
    return value;
}

template <typename Length>
QVariant DataTransformer_CurrentUnits<Length>::toInterface(const QVariant& value) const
{
    const Length length = value.value<Length>();
    const auto unit = DataProvidersManager::instance()->getCurrentUnits();
    // NaN marks "no length" and stays distinct from a real length of 0.
    if (length.isEmpty() || !toolbox::physical::units::isLengthUnit(unit))
        return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>(length.valueIn(unit));
}

template <typename Length>
QVariant DataTransformer_CurrentUnits<Length>::toModel(const QVariant& value) const
{
    double number = 0.0;
    if (value.userType() == QMetaType::Double) {
        number = value.toDouble();
    } else {
        bool ok = false;
        number = value.toDouble(&ok);
        if (!ok)
            number = 0.0;
    }
    const auto unit = DataProvidersManager::instance()->getCurrentUnits();
    return QVariant::fromValue(Length(static_cast<long double>(number), unit));
}

// The template bodies are visible only here, so a further length type needs its own instantiation
// here to link.
template class DataTransformer_CurrentUnits<toolbox::paper::universal_t>;
template class DataTransformer_CurrentUnits<toolbox::paper::multi_t>;

} // namespace toolbox::qt::ui
