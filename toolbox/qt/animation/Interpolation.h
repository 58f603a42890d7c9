#pragma once

#include "toolbox/qt/animation/KeyInterpolator.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace toolbox::qt::model::animation {

// The process-wide registry of interpolators by value type (Qt meta-type id) and name.
// Empty until something registers. Not locked: used on the thread of the models.
class Interpolation
{
public:
    static Interpolation& instance();

    // Throws toolbox::error::exception when `name` is already taken for `typeId`.
    void registerInterpolator(const std::string& name, int typeId,
                              std::shared_ptr<IKeyInterpolator> interpolator);
    // Empty when none; an empty name gives the type's first interpolator by name.
    std::shared_ptr<IKeyInterpolator> findInterpolator(int typeId, const std::string& name) const;

    // "int.smooth", "float.smooth" and "double.smooth"; throws when called a second time.
    static void registerDefaultInterpolations();

    template <typename T>
    using Function = std::function<T(const T&, const T&, double)>;

    // a + (b - a) * p. The int form computes the difference in 64 bits (no overflow for any two
    // ints) and truncates towards zero.
    template <typename T>
    static const Function<T> linear;
    // linear with an eased weight sin(p * pi / 2): starts fast, slows down into the next key.
    template <typename T>
    static const Function<T> smooth;

private:
    Interpolation() = default;

    std::map<int, std::map<std::string, std::shared_ptr<IKeyInterpolator>>> m_interpolators;
};

template <>
const Interpolation::Function<int> Interpolation::linear<int>;
template <>
const Interpolation::Function<float> Interpolation::linear<float>;
template <>
const Interpolation::Function<double> Interpolation::linear<double>;
template <>
const Interpolation::Function<int> Interpolation::smooth<int>;
template <>
const Interpolation::Function<float> Interpolation::smooth<float>;
template <>
const Interpolation::Function<double> Interpolation::smooth<double>;

} // namespace toolbox::qt::model::animation
