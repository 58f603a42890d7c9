#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

// The process-wide publish-and-subscribe channel. Posting emits messageReceived at once on the
// poster's thread; listeners are direct connections filtered by subject, so a listener runs
// inside post() and must be safe on the poster's thread.
class MessageDispatcher : public QObject
{
    Q_OBJECT
public:
    // A message kind, written like the poster's qualified class name and event.
    using Subject = QString;
    // The posting object; the bus never dereferences it.
    using SenderPtr = void*;
    using Listener = std::function<void(void*, QVariant)>;

    static MessageDispatcher& instance();

    // Registers "MessageDispatcher::Subject" and "MessageDispatcher::SenderPtr" with the Qt type
    // system, so the signal can also travel through queued connections. Called once at start-up.
    static void registerMetaTypes();

    void post(Subject subject, SenderPtr sender, QVariant data = QVariant());

    // Calls `listener` for every later message whose subject equals `subject` exactly
    // (case-sensitive). Stays connected until the returned connection is disconnected.
    QMetaObject::Connection registerListener(QString subject, Listener listener);

signals:
    void messageReceived(MessageDispatcher::Subject subj, MessageDispatcher::SenderPtr sender,
                         QVariant data);

private:
    MessageDispatcher() = default;
};
