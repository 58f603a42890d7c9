/*
 * Maps typed properties onto keys of a QSettings store. Most getters go through read(), which
 * supplies the default and converts the type; the setters all go through set(), which skips equal
 * values, writes, flushes, checks the store and then emits the signals. The parsed measurement
 * unit is the one value cached outside the store, and set() drops it when its key is written.
 */
#include "app/runtime/Settings.h"

#include "toolbox/logger/Logger.h"

#include <QMetaObject>
#include <QSettings>

#include <stdexcept>

namespace {

const QString measurementKey = QStringLiteral("measurement");

} // namespace

Settings* Settings::instance()
{
    // Built on the first call and destroyed at program exit.
    static Settings settings;
    return &settings;
}

Settings::Settings()
    : m_store(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                          QStringLiteral("Velloran"),
                                          QStringLiteral("Stubcraft")))
{
    checkStore();
}

// A store that cannot keep what is set loses the user's choices at exit without a word from Qt;
// the log says so once.
void Settings::checkStore()
{
    // Runs at construction and after each write, so the flag keeps a lasting problem from filling
    // the log.
    if (m_storeWarned)
        return;
    QString problem;
    if (qEnvironmentVariableIsEmpty("HOME") && qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME"))
        problem = QStringLiteral("HOME is not set");
    else if (m_store->status() == QSettings::AccessError || !m_store->isWritable())
        problem = QStringLiteral("the file or its folder cannot be written");
    else if (m_store->status() == QSettings::FormatError)
        problem = QStringLiteral("the file cannot be read");
    if (problem.isEmpty())
        return;
    m_storeWarned = true;
    TOOLBOX_LOG_WARNING << "Settings may not be kept: " << problem.toStdString() << " (settings file '"
                        << m_store->fileName().toStdString() << "')";
}

Settings::~Settings() = default;

QVariant Settings::get(const QString& paramName, const QVariant& def) const
{
    // The value comes back as stored: a boolean appears as 0 or 1, or as text from a text store.
    // The typed getters convert it.
    return m_store->contains(paramName) ? m_store->value(paramName) : def;
}

void Settings::set(const QString& paramName, const QVariant& val, const QString& propertyName)
{
    // Booleans are kept as 0 or 1. Comparing in that form also matches what a text store
    // (INI on Linux) reads back after a restart, where true would not equal the text "1".
    const QVariant stored = val.type() == QVariant::Bool ? QVariant(val.toBool() ? 1 : 0) : val;
    // contains() is needed because an absent key reads as an invalid QVariant, which would equal
    // an invalid value being set. It also means that setting a property to its default for the
    // first time does write the key.
    if (m_store->contains(paramName) && m_store->value(paramName) == stored)
        return;
    m_store->setValue(paramName, stored);
    // Flushed at once, since a failed write shows in the store's status only after the sync;
    // checkStore() has to come after it.
    m_store->sync();
    checkStore();
    if (paramName == measurementKey)
        m_units = toolbox::physical::units::none;
    emit parameterChanged(paramName);
    if (!propertyName.isEmpty()) {
        // The signal is found by name at run time, so propertyName must match the declared signal
        // letter for letter: "ShowPageNumbers" calls ShowPageNumbersChanged(). A misspelt name
        // still compiles, but no property signal is emitted.
        const QByteArray signal = (propertyName + QStringLiteral("Changed")).toLatin1();
        // With a direct connection the signal is emitted before set() returns.
        QMetaObject::invokeMethod(this, signal.constData(), Qt::DirectConnection);
    }
}

// Emits parameterChanged() only; bindings to the property's own signal are not told.
void Settings::set(const QString& paramName, const QVariant& val)
{
    set(paramName, val, QString());
}

toolbox::physical::units::length Settings::measurementUnits()
{
    // units::none stands for "not cached yet".
    if (m_units != toolbox::physical::units::none)
        return m_units;
    const QString name = Measurement();
    try {
        m_units = toolbox::physical::units::parseUnitName(name);
    } catch (const std::runtime_error& e) {
        TOOLBOX_LOG_WARNING << "The setting \"measurement\" holds no unit (" << e.what()
                            << "); using " << toolbox::physical::units::lengthToLongString(
                                                  defaultMeasurementUnit);
        // The fallback is cached as well, so the warning appears once per written value and not on
        // each call. The stored text stays as it is.
        m_units = defaultMeasurementUnit;
    }
    return m_units;
}

QString Settings::measurementInForce()
{
    return toolbox::physical::units::lengthToLongString(measurementUnits());
}

// The default applies only to an absent key. A value that cannot be converted gives T():
// "CreepCalculatorScale" holding "abc" reads as 0.0, not as 1.0.
template <typename T>
T Settings::read(const QString& key, const T& def) const
{
    if (!m_store->contains(key))
        return def;
    const QVariant value = m_store->value(key);
    if (value.userType() == qMetaTypeId<T>())
        return value.value<T>();
    // This path serves booleans, which set() stores as numbers: a stored 1 converts to true.
    QVariant converted = value;
    if (!converted.convert(qMetaTypeId<T>()))
        return T();
    return converted.value<T>();
}

bool Settings::ShowPageNumbers() const { return read(QStringLiteral("showpagenumbers"), true); }
void Settings::setShowPageNumbers(bool value)
{
    set(QStringLiteral("showpagenumbers"), value, QStringLiteral("ShowPageNumbers"));
}

QString Settings::Measurement() const
{
    // The default name is derived from defaultMeasurementUnit, so the two cannot drift apart.
    return read(measurementKey, toolbox::physical::units::lengthToLongString(defaultMeasurementUnit));
}
void Settings::setMeasurement(const QString& value)
{
    set(measurementKey, value, QStringLiteral("Measurement"));
}

bool Settings::CheckUpdatesDisabled() const
{
    return read(QStringLiteral("CheckUpdatesDisabled"), false);
}
void Settings::setCheckUpdatesDisabled(bool value)
{
    set(QStringLiteral("CheckUpdatesDisabled"), value, QStringLiteral("CheckUpdatesDisabled"));
}

// Independent of CheckUpdatesDisabled: the two are separate keys, and neither getter looks at the
// other.
bool Settings::CheckForUpdates() const { return read(QStringLiteral("CheckForUpdates"), true); }
void Settings::setCheckForUpdates(bool value)
{
    set(QStringLiteral("CheckForUpdates"), value, QStringLiteral("CheckForUpdates"));
}

bool Settings::CheckForUpdatesIncludingBetas() const
{
    return read(QStringLiteral("CheckForUpdatesIncludingBetas"), false);
}
void Settings::setCheckForUpdatesIncludingBetas(bool value)
{
    set(QStringLiteral("CheckForUpdatesIncludingBetas"), value,
        QStringLiteral("CheckForUpdatesIncludingBetas"));
}

// A null date means that no check has been recorded; test it with isValid().
QDate Settings::LastUpdateChecked() const { return read(QStringLiteral("LastUpdateChecked"), QDate()); }
void Settings::setLastUpdateChecked(const QDate& value)
{
    set(QStringLiteral("LastUpdateChecked"), value, QStringLiteral("LastUpdateChecked"));
}

QByteArray Settings::MainWindowGeometry() const
{
    return read(QStringLiteral("MainWindow/MainWindowGeometry"), QByteArray());
}
void Settings::setMainWindowGeometry(const QByteArray& value)
{
    set(QStringLiteral("MainWindow/MainWindowGeometry"), value, QStringLiteral("MainWindowGeometry"));
}

// The key differs from the property name, and the part before "/" is a QSettings group. Changing
// the key would orphan geometry already saved.
QRect Settings::ShuffleEditorGeometry() const
{
    return read(QStringLiteral("ShuffleEditor/ShuffleEditorFrame"), QRect());
}
void Settings::setShuffleEditorGeometry(const QRect& value)
{
    set(QStringLiteral("ShuffleEditor/ShuffleEditorFrame"), value,
        QStringLiteral("ShuffleEditorGeometry"));
}

QString Settings::OutputFilePrefix() const
{
    return read(QStringLiteral("OutputFile/OutputFilePrefix"), QString());
}
void Settings::setOutputFilePrefix(const QString& value)
{
    set(QStringLiteral("OutputFile/OutputFilePrefix"), value, QStringLiteral("OutputFilePrefix"));
}

// The default covers only an absent key: a suffix deliberately set to empty stays empty.
QString Settings::OutputFileSuffix() const
{
    return read(QStringLiteral("OutputFile/OutputFileSuffix"), QStringLiteral("_Generated"));
}
void Settings::setOutputFileSuffix(const QString& value)
{
    set(QStringLiteral("OutputFile/OutputFileSuffix"), value, QStringLiteral("OutputFileSuffix"));
}

// Does not use read(), because a stored text has to go through universalFromString(). An absent
// key gives 0.1 mm, but text that fails to parse gives a default-constructed value.
toolbox::paper::universal_t Settings::creepCalculatorPaperThickness() const
{
    const QString key = QStringLiteral("CreepCalculatorPaperThickness");
    if (!m_store->contains(key))
        return toolbox::paper::universal_t(0.1L, toolbox::physical::units::millimeters);
    const QVariant value = m_store->value(key);
    if (value.userType() == qMetaTypeId<toolbox::paper::universal_t>())
        return value.value<toolbox::paper::universal_t>();
    // A text store without the type's stream operators keeps the text form.
    try {
        return toolbox::paper::universalFromString(value.toString());
    } catch (const std::exception&) {
        return {};
    }
}
// The key starts with a capital and the property name does not. The latter has to match
// creepCalculatorPaperThicknessChanged().
void Settings::setCreepCalculatorPaperThickness(const toolbox::paper::universal_t& value)
{
    set(QStringLiteral("CreepCalculatorPaperThickness"), QVariant::fromValue(value),
        QStringLiteral("creepCalculatorPaperThickness"));
}

double Settings::creepCalculatorScale() const
{
    return read(QStringLiteral("CreepCalculatorScale"), 1.0);
}
void Settings::setCreepCalculatorScale(double value)
{
    set(QStringLiteral("CreepCalculatorScale"), value, QStringLiteral("creepCalculatorScale"));
}

// An absent key and one set to empty text read alike, and NetworkRequest::start() answers an empty
// host with an error.
QString Settings::UpdateEndpointHost() const
{
    return read(QStringLiteral("UpdateEndpointHost"), QString());
}
void Settings::setUpdateEndpointHost(const QString& value)
{
    set(QStringLiteral("UpdateEndpointHost"), value, QStringLiteral("UpdateEndpointHost"));
}

QString Settings::SupportAddress() const
{
    return read(QStringLiteral("SupportAddress"), QStringLiteral("support@velloran.example"));
}
void Settings::setSupportAddress(const QString& value)
{
    set(QStringLiteral("SupportAddress"), value, QStringLiteral("SupportAddress"));
}

// As with the update host, the caller has to test for an empty result, which is also the default.
QString Settings::WebsiteHost() const
{
    return read(QStringLiteral("WebsiteHost"), QString());
}
void Settings::setWebsiteHost(const QString& value)
{
    set(QStringLiteral("WebsiteHost"), value, QStringLiteral("WebsiteHost"));
}
