#pragma once

#include "app/runtime/NetworkRequest.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

class IUpdateCheckerBridge;
class UpdateCheckerPresenter;

// Starts update checks and evaluates their replies into the presenter. The automatic check runs
// at most once per process, one second after start(), unless the setting CheckUpdatesDisabled is
// on or no update endpoint is configured; the user's checks come from the presenter. A newer
// version emits updateFound when the user wants notifications and did not say "Later" within
// the last 7 days. GUI thread only.
class UpdateChecker : public QObject
{
    Q_OBJECT
public:
    explicit UpdateChecker(std::shared_ptr<IUpdateCheckerBridge> bridge);
    ~UpdateChecker() override;

    // Arms the automatic check (1000 ms).
    void start();
    // The presenter for QML; asking for it cancels an automatic check that has not run yet.
    std::shared_ptr<UpdateCheckerPresenter> presenter();

    void checkAtStartup();
    void doStart();
    void onLater();
    // A reply with "error", with "version", "build-date" or "url" empty, or whose "url" is no
    // valid https address with a host ends as status "error"; otherwise "none" or "free".
    void onReply(const QVariantMap& map);

    // Tests only.
    NetworkRequest& request();
    static void setFirstTimeForTests(bool firstTime);

signals:
    void updateFound();

private:
    void fail(const QString& logLine);
    void processUpdateFound();

    static bool m_firstTime;

    QString m_appName;
    QString m_currentVersion;
    std::shared_ptr<UpdateCheckerPresenter> m_presenter;
    NetworkRequest m_request;
    std::shared_ptr<IUpdateCheckerBridge> m_bridge;
};
