#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

// The application's settings over a QSettings store in the user scope (organisation
// "Velloran", application "Stubcraft"). Defaults live with the readers: nothing is written
// until a value is set. GUI thread only.
class Settings : public QObject
{
    Q_OBJECT
public:
    // The process-wide object, made on first use.
    static Settings* instance();

    // Opens the store where QSettings keeps the user's native settings; tests redirect it with
    // QSettings::setPath before making their own object.
    Settings();
    ~Settings() override;

    // The stored value of `paramName`, or `def` when the key is absent; no conversion.
    Q_INVOKABLE QVariant get(const QString& paramName, const QVariant& def = QVariant()) const;
    // Stores `val` unless the key already holds an equal value (then nothing is emitted).
    // Booleans are stored as 0 or 1. Emits parameterChanged(paramName) and, when
    // `propertyName` is not empty, the signal named `propertyName` + "Changed".
    Q_INVOKABLE void set(const QString& paramName, const QVariant& val,
                         const QString& propertyName);
    Q_INVOKABLE void set(const QString& paramName, const QVariant& val);

signals:
    void parameterChanged(QString paramName);

private:
    std::unique_ptr<QSettings> m_store;
};
