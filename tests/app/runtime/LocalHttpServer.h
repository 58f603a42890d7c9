#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>

// An HTTP server on 127.0.0.1 for the update tests, plain or over TLS: each path gets a
// scripted answer; the requests it received are kept.
class LocalHttpServer : public QObject
{
    Q_OBJECT
public:
    struct sAnswer
    {
        int status = 200;
        QByteArray body;
        QByteArray location;         // a Location header when not empty
        QByteArray contentEncoding;  // a Content-Encoding header when not empty (body as given)
        bool chunked = false;        // the body in chunks of 4 KiB, without a length
        bool hang = false;           // read the request, never answer
    };

    static sAnswer reply(int status, const QByteArray& body);
    static sAnswer redirect(const QByteArray& location);
    static sAnswer hang();

    LocalHttpServer();
    // Speaks TLS with this certificate and key from now on.
    void useTls(const QSslCertificate& certificate, const QSslKey& key);

    int port() const;
    QString base() const;  // "http://127.0.0.1:<port>"
    void answer(const QString& path, const sAnswer& answer);
    // The request targets ("/updates?...") in the order received, and the headers of the last
    // request (names in lower case).
    QList<QByteArray> requests;
    QMap<QByteArray, QByteArray> lastHeaders;

private:
    class Listener;
    void serve(class QTcpSocket* socket);

    Listener* m_server;
    QMap<QString, sAnswer> m_answers;
};
