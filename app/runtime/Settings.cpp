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
    // Booleans are kept as 0 or 1. Comparing in that form also matches what a text store
    // (INI on Linux) reads back after a restart, where true would not equal the text "1".
    const QVariant stored = val.type() == QVariant::Bool ? QVariant(val.toBool() ? 1 : 0) : val;
    if (m_store->contains(paramName) && m_store->value(paramName) == stored)
        return;
    m_store->setValue(paramName, stored);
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
