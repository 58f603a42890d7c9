/*
 * Keeps named interpolators in one map per value type and supplies the arithmetic behind the
 * default ones. A lookup by type id hands back a shared interpolator whose function blends two key
 * values by a progress weight. The smooth functions reshape that weight and leave the blending to
 * the linear ones.
 */
#include "toolbox/qt/animation/Interpolation.h"

#include "toolbox/error/Error.h"

#include <cmath>
#include <cstdint>

namespace toolbox::qt::model::animation {

namespace {

// Maps 0 to 0 and 1 to 1, so both keys are still hit; halfway, 0.5 gives about 0.707.
double easedWeight(double progress)
{
    return std::sin(progress * M_PI / 2.0);
}

} // namespace

template <>
const Interpolation::Function<int> Interpolation::linear<int> =
    [](const int& a, const int& b, double p) {
        // Widening before the subtraction matters: from -2000000000 to 2000000000 the difference
        // is 4000000000, beyond a 32-bit int.
        const double difference =
            static_cast<double>(static_cast<std::int64_t>(b) - static_cast<std::int64_t>(a));
        // Truncation acts on the finished sum, not on the offset: from -3 to 0 at 0.5 the sum is
        // -1.5 and the result -1.
        return static_cast<int>(std::trunc(difference * p + static_cast<double>(a)));
    };

template <>
const Interpolation::Function<float> Interpolation::linear<float> =
    [](const float& a, const float& b, double p) {
        return static_cast<float>(static_cast<double>(b - a) * p + static_cast<double>(a));
    };

template <>
const Interpolation::Function<double> Interpolation::linear<double> =
    [](const double& a, const double& b, double p) { return (b - a) * p + a; };

template <>
const Interpolation::Function<int> Interpolation::smooth<int> =
    [](const int& a, const int& b, double p) { return linear<int>(a, b, easedWeight(p)); };

template <>
const Interpolation::Function<float> Interpolation::smooth<float> =
    [](const float& a, const float& b, double p) { return linear<float>(a, b, easedWeight(p)); };

template <>
const Interpolation::Function<double> Interpolation::smooth<double> =
    [](const double& a, const double& b, double p) { return linear<double>(a, b, easedWeight(p)); };

Interpolation& Interpolation::instance()
{
    static Interpolation registry;
    return registry;
}

void Interpolation::registerInterpolator(const std::string& name, int typeId,
                                         std::shared_ptr<IKeyInterpolator> interpolator)
{
    auto& byName = m_interpolators[typeId];
    // Names clash only within one type id. The check is needed because emplace would silently keep
    // the old entry.
    if (byName.count(name) != 0) {
        throw toolbox::error::exception("Name " + name +
                                        " is already taken for the interpolation function, each "
                                        "interpolator must have unique name.");
    }
    byName.emplace(name, std::move(interpolator));
}

std::shared_ptr<IKeyInterpolator> Interpolation::findInterpolator(int typeId,
                                                                  const std::string& name) const
{
    const auto type = m_interpolators.find(typeId);
    if (type == m_interpolators.end() || type->second.empty())
        return {};
    // The inner map is sorted by name, so adding "int.linear" would displace "int.smooth" as the
    // default for int.
    if (name.empty())
        return type->second.begin()->second;
    const auto found = type->second.find(name);
    return found == type->second.end() ? nullptr : found->second;
}

// KeyInterpolator stores a copy of each function, so call this after the static functions above
// are initialized, not from another file's static initializer.
void Interpolation::registerDefaultInterpolations()
{
    Interpolation& registry = instance();
    registry.registerInterpolator(
        "int.smooth", QMetaType::Int,
        std::make_shared<KeyInterpolator<int>>("int.smooth", smooth<int>));
    registry.registerInterpolator(
        "float.smooth", QMetaType::Float,
        std::make_shared<KeyInterpolator<float>>("float.smooth", smooth<float>));
    registry.registerInterpolator(
        "double.smooth", QMetaType::Double,
        std::make_shared<KeyInterpolator<double>>("double.smooth", smooth<double>));
}

} // namespace toolbox::qt::model::animation
