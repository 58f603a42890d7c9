#pragma once

#include <QObject>
#include <QString>

// The state of the update popup for QML: "unknown" (a popup opening in it starts a check),
// "checking", "none", "free" (a newer version, see versionNew and urlUpdate) or "error" (see
// error).
class UpdateCheckerPresenter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString appName READ appName CONSTANT)
    Q_PROPERTY(QString versionCurrent READ versionCurrent CONSTANT)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString error READ error WRITE setError NOTIFY errorChanged)
    Q_PROPERTY(QString versionNew READ versionNew NOTIFY versionChanged)
    Q_PROPERTY(QString urlUpdate READ url NOTIFY urlChanged)
public:
    UpdateCheckerPresenter(const QString& appName, const QString& versionCurrent);

    QString appName() const;
    QString versionCurrent() const;
    QString status() const;
    QString error() const;
    QString versionNew() const;
    QString url() const;

    // Each stores the text and emits its signal only when it changes.
    void setStatus(const QString& status);
    void setError(const QString& error);
    void setVersionNew(const QString& version);
    void setUrl(const QString& url);

    // Clears the error, sets "checking" and asks for a check.
    Q_INVOKABLE void startChecking();
    // The user postponed: emits doLater, goes back to "unknown" silently, emits closed.
    Q_INVOKABLE void later();
    // The popup went: back to "unknown" silently, emits closed.
    Q_INVOKABLE void close();

signals:
    void statusChanged();
    void errorChanged();
    void versionChanged();
    void urlChanged();
    void checkForUpdates();
    void doLater();
    void closed();

private:
    QString m_appName;
    QString m_versionCurrent;
    QString m_status = QStringLiteral("unknown");
    QString m_error;
    QString m_versionNew;
    QString m_url;
};
