#include "LocalHttpServer.h"

#include <QTcpSocket>
#include <QUrl>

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
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

int LocalHttpServer::port() const
{
    return m_server.serverPort();
}

QString LocalHttpServer::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void LocalHttpServer::answer(const QString& path, const sAnswer& answer)
{
    m_answers[path] = answer;
}

void LocalHttpServer::serve(QTcpSocket* socket)
{
    if (!socket->canReadLine() || socket->property("served").toBool())
        return;
    socket->setProperty("served", true);
    const QList<QByteArray> requestLine = socket->readLine().trimmed().split(' ');
    const QByteArray target = requestLine.value(1);
    requests << target;
    const sAnswer answer = m_answers.value(QUrl(QString::fromLatin1(target)).path(), reply(404, QByteArray()));
    if (answer.hang)
        return;
    QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) + " Scripted\r\n";
    response += "Content-Type: application/json\r\nConnection: close\r\n";
    response += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    if (!answer.location.isEmpty())
        response += "Location: " + answer.location + "\r\n";
    response += "\r\n" + answer.body;
    socket->write(response);
    socket->disconnectFromHost();
}
