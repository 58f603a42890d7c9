/*
 * Holds the two texts of one report; the constructor stores them silently, and a setter given the
 * value already held returns before signalling, so a binding that writes back does not loop.
 */
#include "app/runtime/EventReport.h"

EventReport::EventReport(const QString& type, const QString& message, QObject* parent)
    : QObject(parent)
    , m_type(type)
    , m_message(message)
{
}

QString EventReport::type() const
{
    return m_type;
}

QString EventReport::message() const
{
    return m_message;
}

void EventReport::setType(const QString& type)
{
    if (type == m_type)
        return;
    m_type = type;
    emit typeChanged();
}

void EventReport::setMessage(const QString& message)
{
    if (message == m_message)
        return;
    m_message = message;
    emit messageChanged();
}
