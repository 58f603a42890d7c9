#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariantMap>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// One update request at a time: a GET of https://<host>/updates?<query>, redirects followed by
// hand, the JSON reply handed on as a map. Every failure is handed on as {"error": text}.
//
// A redirect is followed only to an https URL (anything else fails as a network error), at most
// maxRedirects times per request, and never to a URL already followed in the request (a cycle).
// The whole request, redirects included, has a time-out. The request asks for the plain body
// ("Accept-Encoding: identity") and a reply that names a Content-Encoding fails, so the body
// is read only up to maxBodyBytes as they arrive. GUI thread only.
class NetworkRequest : public QObject
{
    Q_OBJECT
public:
    static constexpr int maxRedirects = 10;
    static constexpr qint64 maxBodyBytes = 1024 * 1024;
    static constexpr int defaultTimeoutMs = 30000;

    // Tests only: how the request travels (a local server speaks plain HTTP on its own port).
    struct sTransport
    {
        QString scheme = QStringLiteral("https");
        int port = -1;
        QString redirectScheme = QStringLiteral("https");
        int timeoutMs = defaultTimeoutMs;
    };

    explicit NetworkRequest(QObject* parent = nullptr);
    ~NetworkRequest() override;

    // The endpoint's host; without one, start() fails at once with "No update endpoint is
    // configured".
    void setHost(const QString& host);
    void setTransportForTests(const sTransport& transport);

    // Ignored while a request runs. Otherwise sends the request (see buildQuery).
    void start(const QString& product, const QString& current, bool beta, const QString& extras);
    bool isBusy() const;

    // "product=<product>&current=<current>&host=<host>&os=<os>[&beta=1][&extras=<extras>]", host,
    // os and extras percent-encoded (every byte of their UTF-8 form but letters, digits and
    // "-._~"), product and current as they are.
    static QString buildQuery(const QString& product, const QString& current, const QString& host,
                              const QString& os, bool beta, const QString& extras);

signals:
    void reply(QVariantMap map);

private slots:
    void networkReply(QNetworkReply* answer);

private:
    void send(const QUrl& url);
    void error(const QString& text);
    void handle(QNetworkReply* answer);
    void onTimeout();

    QNetworkAccessManager* m_manager;
    QTimer* m_timer;
    QSet<QUrl> m_redirects;
    QString m_host;
    sTransport m_transport;
    QNetworkReply* m_current = nullptr;
    bool m_busy = false;
    bool m_tooLarge = false;
    bool m_encoded = false;
    bool m_timedOut = false;
};
