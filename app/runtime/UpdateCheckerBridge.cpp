/*
 * Answers the update checker by forwarding: identity comes from the application object, choices
 * and the postponement date from the settings, and messages go to the logger. No answer is cached
 * here, so each call asks its source again.
 */
#include "app/runtime/UpdateCheckerBridge.h"

#include "app/runtime/Settings.h"
#include "toolbox/logger/Logger.h"

#include <QCoreApplication>
#include <QSysInfo>

// The settings object is not owned and must outlive the bridge.
UpdateCheckerBridge::UpdateCheckerBridge(Settings* settings)
    : m_settings(settings ? settings : Settings::instance())
{
}

QString UpdateCheckerBridge::appName() const
{
    // UpdateChecker copies name and version in its constructor, so the application must have both
    // set before that.
    return QCoreApplication::applicationName();
}

QString UpdateCheckerBridge::appVersion() const
{
    return QCoreApplication::applicationVersion();
}

bool UpdateCheckerBridge::isBetaBuild() const
{
    // With this constant the presenter gets the current version without "(beta)".
    return false;
}

bool UpdateCheckerBridge::checkUpdatesDisabled() const
{
    return m_settings->CheckUpdatesDisabled();
}

bool UpdateCheckerBridge::checkForUpdates() const
{
    return m_settings->CheckForUpdates();
}

bool UpdateCheckerBridge::checkForUpdatesIncludingBetas() const
{
    return m_settings->CheckForUpdatesIncludingBetas();
}

QDate UpdateCheckerBridge::lastUpdateChecked() const
{
    return m_settings->LastUpdateChecked();
}

void UpdateCheckerBridge::setLastUpdateChecked(QDate date)
{
    m_settings->setLastUpdateChecked(date);
}

QString UpdateCheckerBridge::extras() const
{
    return QString();
}

void UpdateCheckerBridge::log(const QString& text)
{
    TOOLBOX_LOG_ERROR << text;
}

void UpdateCheckerBridge::logInformation(const QString& text)
{
    TOOLBOX_LOG_INFO << text;
}

QString UpdateCheckerBridge::updateHost() const
{
    // An endpoint of blanks alone thus becomes empty, which UpdateChecker treats as not
    // configured.
    return m_settings->UpdateEndpointHost().trimmed();
}

QString PlatformGetHostName()
{
    return QSysInfo::machineHostName();
}
