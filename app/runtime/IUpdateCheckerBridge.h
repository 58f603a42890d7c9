#pragma once

#include <QDate>
#include <QString>

// What the update checker reads of the application and writes to it.
class IUpdateCheckerBridge
{
public:
    virtual ~IUpdateCheckerBridge() = default;

    virtual QString appName() const = 0;
    virtual QString appVersion() const = 0;
    virtual bool isBetaBuild() const = 0;
    virtual bool checkUpdatesDisabled() const = 0;
    virtual bool checkForUpdates() const = 0;
    virtual bool checkForUpdatesIncludingBetas() const = 0;
    virtual QDate lastUpdateChecked() const = 0;
    virtual void setLastUpdateChecked(QDate date) = 0;
    virtual QString extras() const = 0;
    // One log line with level error, to file and console.
    virtual void log(const QString& text) = 0;
    // One log line with level information, for what is no fault (no endpoint configured).
    virtual void logInformation(const QString& text) = 0;
    // The host of the update endpoint; empty when none is configured (then no check runs).
    virtual QString updateHost() const = 0;
};
