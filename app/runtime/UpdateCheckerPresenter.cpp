/*
 * Holds the popup's state between the view and the update checker. User actions go out as signals,
 * and results come back through the setters, which notify the view only on a real change. Closing
 * the popup resets the status, so the next opening starts a new check.
 */
#include "app/runtime/UpdateCheckerPresenter.h"

namespace {

// Stores `value` and tells whether it changed.
bool assign(QString& member, const QString& value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}

} // namespace

UpdateCheckerPresenter::UpdateCheckerPresenter(const QString& appName, const QString& versionCurrent)
    : m_appName(appName)
    , m_versionCurrent(versionCurrent)
{
}

QString UpdateCheckerPresenter::appName() const { return m_appName; }
QString UpdateCheckerPresenter::versionCurrent() const { return m_versionCurrent; }
QString UpdateCheckerPresenter::status() const { return m_status; }
QString UpdateCheckerPresenter::error() const { return m_error; }
QString UpdateCheckerPresenter::versionNew() const { return m_versionNew; }
QString UpdateCheckerPresenter::url() const { return m_url; }

void UpdateCheckerPresenter::setStatus(const QString& status)
{
    if (assign(m_status, status))
        emit statusChanged();
}

void UpdateCheckerPresenter::setError(const QString& error)
{
    if (assign(m_error, error))
        emit errorChanged();
}

void UpdateCheckerPresenter::setVersionNew(const QString& version)
{
    if (assign(m_versionNew, version))
        emit versionChanged();
}

void UpdateCheckerPresenter::setUrl(const QString& url)
{
    if (assign(m_url, url))
        emit urlChanged();
}

void UpdateCheckerPresenter::startChecking()
{
    setError(QString());
    // Set before the signal: a directly connected check without an endpoint reports "error" at
    // once, and setting "checking" afterwards would overwrite it.
    setStatus(QStringLiteral("checking"));
    emit checkForUpdates();
}

void UpdateCheckerPresenter::later()
{
    // Goes first, so a directly connected checker has stored the date before closed is heard.
    emit doLater();
    // Written past setStatus, so statusChanged is not emitted and a bound view keeps its last
    // status while it closes.
    m_status = QStringLiteral("unknown");
    emit closed();
}

void UpdateCheckerPresenter::close()
{
    m_status = QStringLiteral("unknown");
    emit closed();
}
