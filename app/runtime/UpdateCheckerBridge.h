#pragma once

#include "app/runtime/IUpdateCheckerBridge.h"

class Settings;

// The application's side of the update check: its identity from the application object, the
// settings and the log.
class UpdateCheckerBridge : public IUpdateCheckerBridge
{
public:
    // Settings::instance() unless another object is given.
    explicit UpdateCheckerBridge(Settings* settings = nullptr);

    QString appName() const override;
    QString appVersion() const override;
    bool isBetaBuild() const override;
    bool checkUpdatesDisabled() const override;
    bool checkForUpdates() const override;
    bool checkForUpdatesIncludingBetas() const override;
    QDate lastUpdateChecked() const override;
    void setLastUpdateChecked(QDate date) override;
    QString extras() const override;
    void log(const QString& text) override;
    void logInformation(const QString& text) override;
    QString updateHost() const override;

private:
    Settings* m_settings;
};

// The computer's name as the system shows it (Qt's host name); empty when there is none.
QString PlatformGetHostName();
