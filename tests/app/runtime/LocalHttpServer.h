#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>

// A plain HTTP server on 127.0.0.1 for the update tests: each path gets a scripted answer; the
// request lines it received are kept.
class LocalHttpServer : public QObject
{
    Q_OBJECT
public:
    struct sAnswer
    {
        int status = 200;
        QByteArray body;
        QByteArray location;  // a Location header when not empty
        bool hang = false;    // read the request, never answer
    };

    static sAnswer reply(int status, const QByteArray& body);
    static sAnswer redirect(const QByteArray& location);
    static sAnswer hang();

    LocalHttpServer();

    int port() const;
    QString base() const;  // "http://127.0.0.1:<port>"
    void answer(const QString& path, const sAnswer& answer);
    // The request targets ("/updates?...") in the order received.
    QList<QByteArray> requests;

private:
    void serve(class QTcpSocket* socket);

    QTcpServer m_server;
    QMap<QString, sAnswer> m_answers;
};
