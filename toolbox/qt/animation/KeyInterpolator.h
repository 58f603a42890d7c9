#pragma once

#include <QMetaType>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <string>

namespace toolbox::qt::model::animation {

// The time of a key. No unit is implied.
using time_t = std::uint32_t;

// Computes a value between two key values.
class IKeyInterpolator
{
public:
    virtual ~IKeyInterpolator() = default;
    // The name it is registered under.
    virtual const std::string& name() const = 0;
    // The value at `progress` (0 at `from`, 1 at `to`).
    virtual QVariant interpolate(const QVariant& from, const QVariant& to, double progress) const = 0;
    // The Qt meta-type id of the values it interpolates.
    virtual int valueType() const = 0;
};

// Reads a QVariant as T (through Qt's conversion when it holds another type; T() when that
// fails) and makes a QVariant of type T.
template <typename T>
struct VariantTransformer
{
    static T fromVariant(const QVariant& value)
    {
        if (value.userType() == qMetaTypeId<T>())
            return value.value<T>();
        QVariant copy = value;
        return copy.convert(qMetaTypeId<T>()) ? copy.value<T>() : T();
    }
    static QVariant toVariant(const T& value) { return QVariant::fromValue(value); }
};

template <typename T, typename Transformer = VariantTransformer<T>>
class KeyInterpolator : public IKeyInterpolator
{
public:
    using Function = std::function<T(const T&, const T&, double)>;

    KeyInterpolator(std::string name, Function function)
        : m_name(std::move(name))
        , m_function(std::move(function))
    {
    }

    const std::string& name() const override { return m_name; }

    QVariant interpolate(const QVariant& from, const QVariant& to, double progress) const override
    {
        return Transformer::toVariant(
            m_function(Transformer::fromVariant(from), Transformer::fromVariant(to), progress));
    }

    int valueType() const override { return qMetaTypeId<T>(); }

private:
    std::string m_name;
    Function m_function;
};

} // namespace toolbox::qt::model::animation
