#pragma once

#include "toolbox/paper/MultiUnit.h"
#include "toolbox/paper/Units.h"

#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QRect>
#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

// The application's settings over a QSettings store in the user scope (organisation
// "Velloran", application "Stubcraft"). Defaults live in the getters: nothing is written until
// a value is set. A stored value of another type is converted to the property's type; one that
// cannot be converted reads as the type's empty value. GUI thread only.
class Settings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool ShowPageNumbers READ ShowPageNumbers WRITE setShowPageNumbers NOTIFY
                   ShowPageNumbersChanged)
    Q_PROPERTY(QString Measurement READ Measurement WRITE setMeasurement NOTIFY MeasurementChanged)
    Q_PROPERTY(bool CheckUpdatesDisabled READ CheckUpdatesDisabled WRITE setCheckUpdatesDisabled
                   NOTIFY CheckUpdatesDisabledChanged)
    Q_PROPERTY(bool CheckForUpdates READ CheckForUpdates WRITE setCheckForUpdates NOTIFY
                   CheckForUpdatesChanged)
    Q_PROPERTY(bool CheckForUpdatesIncludingBetas READ CheckForUpdatesIncludingBetas WRITE
                   setCheckForUpdatesIncludingBetas NOTIFY CheckForUpdatesIncludingBetasChanged)
    Q_PROPERTY(QDate LastUpdateChecked READ LastUpdateChecked WRITE setLastUpdateChecked NOTIFY
                   LastUpdateCheckedChanged)
    Q_PROPERTY(QByteArray MainWindowGeometry READ MainWindowGeometry WRITE setMainWindowGeometry
                   NOTIFY MainWindowGeometryChanged)
    Q_PROPERTY(QRect ShuffleEditorGeometry READ ShuffleEditorGeometry WRITE
                   setShuffleEditorGeometry NOTIFY ShuffleEditorGeometryChanged)
    Q_PROPERTY(QString OutputFilePrefix READ OutputFilePrefix WRITE setOutputFilePrefix NOTIFY
                   OutputFilePrefixChanged)
    Q_PROPERTY(QString OutputFileSuffix READ OutputFileSuffix WRITE setOutputFileSuffix NOTIFY
                   OutputFileSuffixChanged)
    Q_PROPERTY(toolbox::paper::universal_t creepCalculatorPaperThickness READ
                   creepCalculatorPaperThickness WRITE setCreepCalculatorPaperThickness NOTIFY
                       creepCalculatorPaperThicknessChanged)
    Q_PROPERTY(double creepCalculatorScale READ creepCalculatorScale WRITE setCreepCalculatorScale
                   NOTIFY creepCalculatorScaleChanged)
    Q_PROPERTY(QString UpdateEndpointHost READ UpdateEndpointHost WRITE setUpdateEndpointHost
                   NOTIFY UpdateEndpointHostChanged)
    Q_PROPERTY(QString SupportAddress READ SupportAddress WRITE setSupportAddress NOTIFY
                   SupportAddressChanged)
    Q_PROPERTY(QString WebsiteHost READ WebsiteHost WRITE setWebsiteHost NOTIFY WebsiteHostChanged)

public:
    // The unit used when "measurement" is not set or holds no unit name.
    static constexpr toolbox::physical::units::length defaultMeasurementUnit =
        toolbox::physical::units::inches;

    // The process-wide object, made on first use.
    static Settings* instance();

    // Opens the store where QSettings keeps the user's native settings; tests redirect it with
    // QSettings::setPath before making their own object.
    Settings();
    ~Settings() override;

    // The stored value of `paramName`, or `def` when the key is absent; no conversion.
    Q_INVOKABLE QVariant get(const QString& paramName, const QVariant& def = QVariant()) const;
    // Stores `val` unless the key already holds an equal value (then nothing is emitted).
    // Booleans are stored as 0 or 1. Writing "measurement" drops the cached unit. Emits
    // parameterChanged(paramName) and, when `propertyName` is not empty, the signal named
    // `propertyName` + "Changed".
    Q_INVOKABLE void set(const QString& paramName, const QVariant& val,
                         const QString& propertyName);
    Q_INVOKABLE void set(const QString& paramName, const QVariant& val);

    // The unit named by Measurement, cached until "measurement" is written. A stored name that
    // is no unit gives defaultMeasurementUnit and a warning in the log: a bad setting must not
    // stop the program (toolbox::physical::units::parseUnitName still throws for it).
    toolbox::physical::units::length measurementUnits();
    // The long name of measurementUnits(): the unit in force, whatever "measurement" holds.
    Q_INVOKABLE QString measurementInForce();

    bool ShowPageNumbers() const;                      // "showpagenumbers", true
    void setShowPageNumbers(bool value);
    QString Measurement() const;                       // "measurement", "inches"
    void setMeasurement(const QString& value);
    bool CheckUpdatesDisabled() const;                 // "CheckUpdatesDisabled", false
    void setCheckUpdatesDisabled(bool value);
    bool CheckForUpdates() const;                      // "CheckForUpdates", true
    void setCheckForUpdates(bool value);
    bool CheckForUpdatesIncludingBetas() const;        // "CheckForUpdatesIncludingBetas", false
    void setCheckForUpdatesIncludingBetas(bool value);
    QDate LastUpdateChecked() const;                   // "LastUpdateChecked", null date
    void setLastUpdateChecked(const QDate& value);
    QByteArray MainWindowGeometry() const;             // "MainWindow/MainWindowGeometry", empty
    void setMainWindowGeometry(const QByteArray& value);
    QRect ShuffleEditorGeometry() const;               // "ShuffleEditor/ShuffleEditorFrame", null
    void setShuffleEditorGeometry(const QRect& value);
    QString OutputFilePrefix() const;                  // "OutputFile/OutputFilePrefix", empty
    void setOutputFilePrefix(const QString& value);
    QString OutputFileSuffix() const;                  // "OutputFile/OutputFileSuffix", "_Generated"
    void setOutputFileSuffix(const QString& value);
    // "CreepCalculatorPaperThickness", 0.1 mm
    toolbox::paper::universal_t creepCalculatorPaperThickness() const;
    void setCreepCalculatorPaperThickness(const toolbox::paper::universal_t& value);
    double creepCalculatorScale() const;               // "CreepCalculatorScale", 1.0
    void setCreepCalculatorScale(double value);
    // "UpdateEndpointHost", empty: the host asked for updates; empty means no update check.
    QString UpdateEndpointHost() const;
    void setUpdateEndpointHost(const QString& value);
    // "SupportAddress": the e-mail address shown in the fatal-error and crash-report texts.
    QString SupportAddress() const;
    void setSupportAddress(const QString& value);
    // "WebsiteHost", empty: the host name (no scheme, no path) of the product's web site that the
    // Help menu opens over https; empty means the Help menu has no web site to open.
    QString WebsiteHost() const;
    void setWebsiteHost(const QString& value);

signals:
    void parameterChanged(QString paramName);

    void ShowPageNumbersChanged();
    void MeasurementChanged();
    void CheckUpdatesDisabledChanged();
    void CheckForUpdatesChanged();
    void CheckForUpdatesIncludingBetasChanged();
    void LastUpdateCheckedChanged();
    void MainWindowGeometryChanged();
    void ShuffleEditorGeometryChanged();
    void OutputFilePrefixChanged();
    void OutputFileSuffixChanged();
    void creepCalculatorPaperThicknessChanged();
    void creepCalculatorScaleChanged();
    void UpdateEndpointHostChanged();
    void SupportAddressChanged();
    void WebsiteHostChanged();

private:
    template <typename T>
    T read(const QString& key, const T& def) const;
    // Logs one warning when the store cannot keep settings (HOME unset, a file or folder that
    // cannot be written, a write that failed); later calls stay silent.
    void checkStore();

    std::unique_ptr<QSettings> m_store;
    bool m_storeWarned = false;
    toolbox::physical::units::length m_units = toolbox::physical::units::none;
};
