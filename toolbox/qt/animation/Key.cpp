#include "toolbox/qt/animation/Key.h"

#include <QMetaType>

#include <limits>

namespace toolbox::qt::model::animation {

namespace {

constexpr double maxTime = static_cast<double>(std::numeric_limits<time_t>::max());

// The time property is declared with the alias, which must be known before the attribute looks
// its type up.
void registerTimeType()
{
    static const int id = qRegisterMetaType<time_t>("toolbox::qt::model::animation::time_t");
    (void)id;
}

} // namespace

Key::Key(Document* document)
    : DataStore(document)
{
    registerTimeType();
    // Bounded so that a time read from a file or set as a real always fits time_t.
    registerDataProperty("time", QVariant(0.0), QVariant(0.0), QVariant(maxTime), plainValue);
    registerDataProperty("value", QVariant(), boundNone(), boundNone(), plainValue);
}

time_t Key::get_time()
{
    bool ok = false;
    const double stored = get_dataProperty(QStringLiteral("time")).toDouble(&ok);
    if (!ok || !(stored >= 0.0))  // also NaN
        return 0;
    if (stored >= maxTime)
        return std::numeric_limits<time_t>::max();
    return static_cast<time_t>(stored);
}

void Key::set_time(time_t time)
{
    set_dataProperty(QStringLiteral("time"), QVariant(static_cast<double>(time)));
}

QVariant Key::get_value()
{
    const QVariant& stored = get_dataProperty(QStringLiteral("value"));
    if (stored.userType() == QMetaType::QVariant)
        return stored.value<QVariant>();
    return stored;
}

void Key::set_value(const QVariant& value)
{
    set_dataProperty(QStringLiteral("value"), value);
}

bool Key::assignProperty(const QString& name, sDataPropertyInfo& info, const QVariant& value)
{
    if (name == QLatin1String("value")) {
        info.value = value;
        return true;
    }
    return DataStore::assignProperty(name, info, value);
}

} // namespace toolbox::qt::model::animation
