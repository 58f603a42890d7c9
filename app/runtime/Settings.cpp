#include "app/runtime/Settings.h"

#include <QMetaObject>
#include <QSettings>

Settings* Settings::instance()
{
    static Settings settings;
    return &settings;
}

Settings::Settings()
    : m_store(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                          QStringLiteral("Velloran"),
                                          QStringLiteral("Stubcraft")))
{
}

Settings::~Settings() = default;

QVariant Settings::get(const QString& paramName, const QVariant& def) const
{
    return m_store->contains(paramName) ? m_store->value(paramName) : def;
}

void Settings::set(const QString& paramName, const QVariant& val, const QString& propertyName)
{
    if (m_store->contains(paramName) && m_store->value(paramName) == val)
        return;
    if (val.type() == QVariant::Bool)
        m_store->setValue(paramName, val.toBool() ? 1 : 0);
    else
        m_store->setValue(paramName, val);
    emit parameterChanged(paramName);
    if (!propertyName.isEmpty()) {
        const QByteArray signal = (propertyName + QStringLiteral("Changed")).toLatin1();
        QMetaObject::invokeMethod(this, signal.constData(), Qt::DirectConnection);
    }
}

void Settings::set(const QString& paramName, const QVariant& val)
{
    set(paramName, val, QString());
}
