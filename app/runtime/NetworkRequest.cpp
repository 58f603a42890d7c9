/*
 * Runs one HTTP GET at a time and reports its outcome through the single signal reply(). start()
 * builds the URL, arms the timer and calls send(); when the reply finishes, networkReply() passes
 * it to handle(), which reports an error, calls send() again for a redirect, or emits the parsed
 * map. The lambdas in send() and onTimeout() do not report anything themselves: they set a flag
 * and abort the reply, and handle() turns the flag into the matching text. m_busy spans all hops
 * of a request, while m_current is the one reply in flight.
 */
#include "app/runtime/NetworkRequest.h"

#include "app/runtime/PlatformInfo.h"
#include "app/runtime/UpdateCheckerBridge.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <exception>

namespace {

// Percent-encoded output is pure ASCII, so the Latin-1 conversion loses nothing.
QString encoded(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString networkError(int code, const QString& text)
{
    return QStringLiteral("Error code: %1, error message: %2").arg(code).arg(text);
}

// A reply whose body is not the plain bytes asked for ("identity" is the plain form).
bool isEncoded(const QNetworkReply& reply)
{
    // A missing header reads as an empty array and counts as plain.
    const QByteArray encoding = reply.rawHeader(QByteArrayLiteral("Content-Encoding")).trimmed();
    return !encoding.isEmpty() && encoding.toLower() != "identity";
}

} // namespace

NetworkRequest::NetworkRequest(QObject* parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
    , m_timer(new QTimer(this))
{
    // One shot per request: send() never restarts the timer, so all redirects share the time given
    // in start().
    m_timer->setSingleShot(true);
    connect(m_manager, &QNetworkAccessManager::finished, this, &NetworkRequest::networkReply);
    connect(m_timer, &QTimer::timeout, this, &NetworkRequest::onTimeout);
}

NetworkRequest::~NetworkRequest() = default;

void NetworkRequest::setHost(const QString& host)
{
    m_host = host;
}

void NetworkRequest::setTransportForTests(const sTransport& transport)
{
    m_transport = transport;
}

bool NetworkRequest::isBusy() const
{
    return m_busy;
}

QString NetworkRequest::buildQuery(const QString& product, const QString& current,
                                   const QString& host, const QString& os, bool beta,
                                   const QString& extras)
{
    // The multi-argument arg() fills all places in one pass. Chained calls would search the
    // inserted text again, and an escape such as the "%2F" in "a%2Fb" would be taken for the
    // marker %2.
    QString query = QStringLiteral("product=%1&current=%2&host=%3&os=%4")
                        .arg(product, current, encoded(host), encoded(os));
    if (beta)
        query += QStringLiteral("&beta=1");
    if (!extras.isEmpty())
        query += QStringLiteral("&extras=") + encoded(extras);
    return query;
}

void NetworkRequest::start(const QString& product, const QString& current, bool beta,
                           const QString& extras)
{
    // The ignored call gets no reply() of its own.
    if (m_busy)
        return;
    if (m_host.isEmpty()) {
        // This reply() is emitted before start() returns, so the receiver has to be connected
        // beforehand.
        error(QStringLiteral("No update endpoint is configured"));
        return;
    }
    QUrl url;
    url.setScheme(m_transport.scheme);
    url.setHost(m_host);
    // The default of -1 leaves the port out, and the scheme's own port is used.
    if (m_transport.port > 0)
        url.setPort(m_transport.port);
    url.setPath(QStringLiteral("/updates"));
    const QString os = QStringLiteral("%1 %2").arg(osver::GetOSName(), osver::GetOSVersion());
    // StrictMode takes the query as already encoded and repairs nothing, so product and current
    // must arrive in a form that is valid in a URL.
    url.setQuery(buildQuery(product, current, PlatformGetHostName(), os, beta, extras),
                 QUrl::StrictMode);

    m_redirects.clear();
    m_busy = true;
    m_timedOut = false;
    m_timer->start(m_transport.timeoutMs);
    send(url);
}

void NetworkRequest::send(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // Asked for by name, so that Qt inflates nothing: the size cap then counts the bytes that
    // arrive, and a small compressed body cannot unfold into gigabytes.
    request.setRawHeader(QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("identity"));
    // These two flags describe a single reply and are reset for each hop; m_timedOut belongs to
    // the whole request and is reset in start().
    m_tooLarge = false;
    m_encoded = false;
    m_current = m_manager->get(request);
    QNetworkReply* pending = m_current;
    // Fires when the headers are in, so an encoded body is dropped without waiting for its end.
    // The flag is set before abort() because abort() finishes the reply, and handle() may run
    // inside that call.
    connect(pending, &QNetworkReply::metaDataChanged, this, [this, pending] {
        if (isEncoded(*pending)) {
            m_encoded = true;
            pending->abort();
        }
    });
    connect(pending, &QNetworkReply::downloadProgress, this,
            [this, pending](qint64 received, qint64 total) {
                // Stop before a large body is held in memory.
                if (received > maxBodyBytes || total > maxBodyBytes) {
                    m_tooLarge = true;
                    pending->abort();
                }
            });
}

void NetworkRequest::onTimeout()
{
    if (!m_busy || !m_current)
        return;
    // Set before abort() for the same reason as the flags in send(): handle() must already see it.
    m_timedOut = true;
    m_current->abort();
}

void NetworkRequest::error(const QString& text)
{
    // The object is idle before the signal goes out, so a slot connected to reply() may call
    // start() directly.
    m_busy = false;
    m_timer->stop();
    emit reply(QVariantMap{{QStringLiteral("error"), text}});
}

void NetworkRequest::networkReply(QNetworkReply* answer)
{
    // Deletion is deferred because this can run inside a signal or the abort() of this very reply.
    // It comes before the check below so that a stale reply is freed too.
    answer->deleteLater();
    if (answer != m_current)
        return;  // a reply of an earlier, abandoned request
    // Cleared before handle(), which may call send() and store the next reply here; clearing it
    // afterwards would lose that reply.
    m_current = nullptr;
    // error() also resets m_busy, so an exception cannot leave the object ignoring every later
    // start().
    try {
        handle(answer);
    } catch (const std::exception& e) {
        error(QStringLiteral("Update checker failed: %1").arg(QString::fromUtf8(e.what())));
    } catch (...) {
        error(QStringLiteral("Update checker failed: %1").arg(QStringLiteral("unknown error")));
    }
}

void NetworkRequest::handle(QNetworkReply* answer)
{
    // The three flags are tested before answer->error(), since an aborted reply also carries an
    // error and would be reported as a mere cancellation.
    if (m_timedOut) {
        error(networkError(QNetworkReply::TimeoutError,
                           QStringLiteral("No answer within %1 ms").arg(m_transport.timeoutMs)));
        return;
    }
    if (m_encoded || isEncoded(*answer)) {
        error(QStringLiteral("The update reply is encoded (%1); only plain replies are read")
                  .arg(QString::fromLatin1(answer->rawHeader(QByteArrayLiteral("Content-Encoding")))));
        return;
    }
    if (m_tooLarge) {
        error(QStringLiteral("The update reply is larger than %1 bytes").arg(maxBodyBytes));
        return;
    }
    if (answer->error() != QNetworkReply::NoError) {
        error(networkError(answer->error(), answer->errorString()));
        return;
    }
    const QVariant redirect = answer->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (redirect.isValid()) {
        const QUrl target = answer->url().resolved(redirect.toUrl());
        // Only redirect targets are in the set, not the first URL. A first URL that redirects to
        // itself is therefore fetched once more before the cycle is reported.
        if (m_redirects.contains(target)) {
            error(QString(QChar(0x0421)) + QStringLiteral("yclic redirection to: %1").arg(target.toString()));
            return;
        }
        if (target.scheme() != m_transport.redirectScheme) {
            error(networkError(QNetworkReply::InsecureRedirectError,
                               QStringLiteral("Redirect to a URL that is not %1 refused: %2")
                                   .arg(m_transport.redirectScheme, target.toString())));
            return;
        }
        // Tested before the insert: with a limit of 10, ten redirects are followed and the
        // eleventh is refused.
        if (m_redirects.size() >= maxRedirects) {
            error(networkError(QNetworkReply::TooManyRedirectsError,
                               QStringLiteral("More than %1 redirections, the last to: %2")
                                   .arg(maxRedirects)
                                   .arg(target.toString())));
            return;
        }
        m_redirects.insert(target);
        send(target);
        return;
    }
    m_busy = false;
    m_timer->stop();
    // The one extra byte tells a body of exactly 1048576 bytes, which is accepted, from a longer
    // one.
    const QByteArray body = answer->read(maxBodyBytes + 1);
    if (body.size() > maxBodyBytes) {
        error(QStringLiteral("The update reply is larger than %1 bytes").arg(maxBodyBytes));
        return;
    }
    emit reply(QJsonDocument::fromJson(body).toVariant().toMap());
}
