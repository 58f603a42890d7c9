/*
 * Serves prepared answers to HTTP requests, one request per connection. The listener wraps each
 * incoming connection in a socket and passes it to the callback set in the constructor, which ties
 * its incoming data to serve(). There the request is recorded, the answer is looked up by path and
 * written, and the connection is closed. All of this is driven by Qt signals, so it needs a
 * running event loop, and an answer has to be set before its request arrives.
 */
#include "LocalHttpServer.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <QUrl>

#include <functional>

// Hands each connection over as a plain socket, or as a TLS socket that starts its handshake.
class LocalHttpServer::Listener : public QTcpServer
{
public:
    using QTcpServer::QTcpServer;

    std::function<void(QTcpSocket*)> onSocket;
    // Read once for each new connection, so a change doesn't affect connections that are already
    // open.
    bool tls = false;
    QSslCertificate certificate;
    QSslKey key;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        if (!tls) {
            auto* socket = new QTcpSocket(this);
            socket->setSocketDescriptor(descriptor);
            onSocket(socket);
            return;
        }
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            // The callback hasn't run yet, so no signal would free this socket later.
            delete socket;
            return;
        }
        socket->setLocalCertificate(certificate);
        socket->setPrivateKey(key);
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        // Signals are connected before the handshake starts. The socket hands on decrypted data,
        // so serve() works the same with and without TLS.
        onSocket(socket);
        socket->startServerEncryption();
    }
};

LocalHttpServer::sAnswer LocalHttpServer::reply(int status, const QByteArray& body)
{
    sAnswer answer;
    answer.status = status;
    answer.body = body;
    return answer;
}

LocalHttpServer::sAnswer LocalHttpServer::redirect(const QByteArray& location)
{
    sAnswer answer;
    answer.status = 302;
    answer.location = location;
    return answer;
}

LocalHttpServer::sAnswer LocalHttpServer::hang()
{
    sAnswer answer;
    answer.hang = true;
    return answer;
}

LocalHttpServer::LocalHttpServer()
    : m_server(new Listener(this))
{
    m_server->onSocket = [this](QTcpSocket* socket) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    };
    // Port 0 lets the system pick a free port, so test runs side by side don't collide; port()
    // tells which one it is.
    m_server->listen(QHostAddress::LocalHost, 0);
}

void LocalHttpServer::useTls(const QSslCertificate& certificate, const QSslKey& key)
{
    m_server->tls = true;
    m_server->certificate = certificate;
    m_server->key = key;
}

int LocalHttpServer::port() const
{
    return m_server->serverPort();
}

QString LocalHttpServer::base() const
{
    // The scheme stays http after useTls() too, so a TLS test builds its address from port().
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void LocalHttpServer::answer(const QString& path, const sAnswer& answer)
{
    m_answers[path] = answer;
}

void LocalHttpServer::serve(QTcpSocket* socket)
{
    if (socket->property("served").toBool())
        return;
    // The whole head first: request line and headers up to the empty line.
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    // The head may arrive in pieces. What has come so far is kept on the socket itself, so
    // connections don't mix.
    socket->setProperty("head", head);
    const int end = head.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    socket->setProperty("served", true);
    const QList<QByteArray> lines = head.left(end).split('\n');
    // "GET /updates?v=1 HTTP/1.1" gives "/updates?v=1"; value() yields an empty array where a part
    // is absent.
    const QByteArray target = lines.value(0).trimmed().split(' ').value(1);
    requests << target;
    lastHeaders.clear();
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines.at(i).indexOf(':');
        if (colon > 0)
            lastHeaders.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
    }
    // The query is left out of the lookup, and a path without an answer gets a 404.
    const sAnswer answer = m_answers.value(QUrl(QString::fromLatin1(target)).path(), reply(404, QByteArray()));
    // The request is already recorded and the socket stays open, so the client has to run into its
    // own timeout.
    if (answer.hang)
        return;
    QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) + " Scripted\r\n";
    response += "Content-Type: application/json\r\nConnection: close\r\n";
    if (!answer.location.isEmpty())
        response += "Location: " + answer.location + "\r\n";
    if (!answer.contentEncoding.isEmpty())
        response += "Content-Encoding: " + answer.contentEncoding + "\r\n";
    if (answer.chunked) {
        response += "Transfer-Encoding: chunked\r\n\r\n";
        // Each chunk is preceded by its size in hex: 5000 bytes go out as 1000 and 388, then the
        // closing 0.
        for (int at = 0; at < answer.body.size(); at += 4096) {
            const QByteArray chunk = answer.body.mid(at, 4096);
            response += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
        }
        response += "0\r\n\r\n";
    } else {
        response += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n\r\n" + answer.body;
    }
    socket->write(response);
    // Closes only after the pending bytes are written; the disconnected signal then frees the
    // socket.
    socket->disconnectFromHost();
}
