#pragma once

#include <QObject>
#include <QString>

// One entry of the error reports list that QML shows: its type ("Error", "Warning" or
// "Fatal Error") and the event's text.
class EventReport : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY typeChanged)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged)
public:
    EventReport(const QString& type, const QString& message, QObject* parent = nullptr);

    QString type() const;
    QString message() const;
    // Each emits its signal only when the value changes.
    void setType(const QString& type);
    void setMessage(const QString& message);

signals:
    void typeChanged();
    void messageChanged();

private:
    QString m_type;
    QString m_message;
};
