/*
 * Carries an update check from its trigger to its result. The start-up timer or the presenter's
 * checkForUpdates signal leads to doStart, which passes host, name, version and options to the
 * network request; the reply comes back by signal to onReply, which validates it, compares the
 * versions and writes the outcome to the presenter. The bridge supplies the settings and the log,
 * the presenter holds what the popup shows.
 */
#include "app/runtime/UpdateChecker.h"

#include "app/runtime/IUpdateCheckerBridge.h"
#include "app/runtime/UpdateCheckerPresenter.h"
#include "app/runtime/VersionChecker.h"

#include <QDate>
#include <QTimer>
#include <QUrl>

// Shared by all instances: the first automatic check or a call of presenter() on one of them
// clears it for the whole process.
bool UpdateChecker::m_firstTime = true;

// The order of the members matters: name and version are copied before the presenter is built from
// them, and the bridge is moved from last, after its final use as a parameter.
UpdateChecker::UpdateChecker(std::shared_ptr<IUpdateCheckerBridge> bridge)
    : m_appName(bridge->appName())
    , m_currentVersion(bridge->appVersion())
    , m_presenter(std::make_shared<UpdateCheckerPresenter>(
          m_appName, bridge->isBetaBuild() ? QStringLiteral("%1 (beta)").arg(m_currentVersion)
                                           : m_currentVersion))
    , m_bridge(std::move(bridge))
{
    connect(m_presenter.get(), &UpdateCheckerPresenter::checkForUpdates, this, &UpdateChecker::doStart);
    connect(m_presenter.get(), &UpdateCheckerPresenter::doLater, this, &UpdateChecker::onLater);
    connect(&m_request, &NetworkRequest::reply, this, &UpdateChecker::onReply);
}

UpdateChecker::~UpdateChecker() = default;

void UpdateChecker::start()
{
    // With `this` as context, the timer does not fire into a checker that was destroyed meanwhile.
    QTimer::singleShot(1000, this, &UpdateChecker::checkAtStartup);
}

void UpdateChecker::checkAtStartup()
{
    if (!m_firstTime)
        return;
    // Cleared before the settings are tested, so a check skipped because of them is not made up
    // for by a later start().
    m_firstTime = false;
    // Without an endpoint there is nothing to ask; a check the user starts says so.
    if (m_bridge->checkUpdatesDisabled() || m_bridge->updateHost().isEmpty())
        return;
    doStart();
}

std::shared_ptr<UpdateCheckerPresenter> UpdateChecker::presenter()
{
    m_firstTime = false;
    return m_presenter;
}

// Serves both the automatic and the user's check; only the latter has put the presenter into
// "checking" beforehand.
void UpdateChecker::doStart()
{
    // A build without an endpoint is no failure: there is nothing to retry and no log to read.
    if (m_bridge->updateHost().isEmpty()) {
        // The error text goes in before the status, so a listener of statusChanged already finds
        // it.
        m_presenter->setError(QStringLiteral("No update server is configured."));
        m_presenter->setStatus(QStringLiteral("error"));
        m_bridge->logInformation(QStringLiteral("No update server is configured; no update check ran"));
        return;
    }
    m_request.setHost(m_bridge->updateHost());
    m_request.start(m_appName, m_currentVersion, m_bridge->checkForUpdatesIncludingBetas(),
                    m_bridge->extras());
}

void UpdateChecker::onLater()
{
    // processUpdateFound counts its seven days from this date.
    m_bridge->setLastUpdateChecked(QDate::currentDate());
}

void UpdateChecker::fail(const QString& logLine)
{
    m_presenter->setError(QStringLiteral("%1 failed to check for updates.").arg(m_appName) +
                          QStringLiteral("\nTry again later or see logs for more information."));
    m_presenter->setStatus(QStringLiteral("error"));
    m_bridge->log(logLine);
}

void UpdateChecker::onReply(const QVariantMap& map)
{
    // A missing key gives the same empty text as a blank value, so one isEmpty() test covers both.
    const auto text = [&map](const char* key) {
        return map.value(QString::fromLatin1(key)).toString().trimmed();
    };
    const QString error = text("error");
    if (!error.isEmpty()) {
        fail(QStringLiteral("Error checking for updates: %1").arg(error));
        return;
    }
    const QString version = text("version");
    const QString date = text("build-date");
    const QString url = text("url");
    // Text that is no number gives 0, so a reply without "beta" counts as a release.
    const int beta = text("beta").toInt();
    if (version.isEmpty() || date.isEmpty() || url.isEmpty()) {
        fail(QStringLiteral("Error checking for updates: version = %1, date = %2, url = %3")
                 .arg(version, date, url));
        return;
    }
    // The page is opened in the browser when the user says "Yes": nothing but a web address.
    const QUrl page(url, QUrl::StrictMode);
    if (!page.isValid() || page.scheme() != QLatin1String("https") || page.host().isEmpty()) {
        fail(QStringLiteral("Error checking for updates: the update page is no https address: %1")
                 .arg(url));
        return;
    }
    // Only the numbers count: 2.1.0 offered to a running 2.1 ends as "none", even when the reply
    // marks it as a beta.
    if (!VersionChecker::needUpdate(m_currentVersion, version)) {
        m_presenter->setStatus(QStringLiteral("none"));
        return;
    }
    // Version and address are stored before the status, so whoever reacts to "free" can read them.
    m_presenter->setVersionNew(beta != 0 ? QStringLiteral("%1 (beta)").arg(version) : version);
    m_presenter->setUrl(url);
    m_presenter->setStatus(QStringLiteral("free"));
    processUpdateFound();
}

// Decides on the notification alone; the presenter has status "free" either way.
void UpdateChecker::processUpdateFound()
{
    if (!m_bridge->checkForUpdates())
        return;
    const QDate last = m_bridge->lastUpdateChecked();
    // No stored date means nothing was postponed. After "Later" on the 1st the signal stays off
    // through the 7th and comes again from the 8th.
    if (last.isNull() || !last.isValid() || last.daysTo(QDate::currentDate()) >= 7)
        emit updateFound();
}

NetworkRequest& UpdateChecker::request()
{
    return m_request;
}

void UpdateChecker::setFirstTimeForTests(bool firstTime)
{
    m_firstTime = firstTime;
}
