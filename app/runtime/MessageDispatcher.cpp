/*
 * Sends each posted message through a single signal to lambdas that compare its subject with their
 * own, so every listener's filter runs on every post.
 */
#include "app/runtime/MessageDispatcher.h"

MessageDispatcher& MessageDispatcher::instance()
{
    static MessageDispatcher dispatcher;
    return dispatcher;
}

void MessageDispatcher::registerMetaTypes()
{
    qRegisterMetaType<Subject>("MessageDispatcher::Subject");
    qRegisterMetaType<SenderPtr>("MessageDispatcher::SenderPtr");
}

void MessageDispatcher::post(Subject subject, SenderPtr sender, QVariant data)
{
    emit messageReceived(subject, sender, data);
}

QMetaObject::Connection MessageDispatcher::registerListener(QString subject, Listener listener)
{
    // The dispatcher is its own context object, so the connection does not end with anything the
    // listener captured; the caller must disconnect before such an object goes.
    return connect(
        this, &MessageDispatcher::messageReceived, this,
        [subject = std::move(subject), listener = std::move(listener)](
            const Subject& received, SenderPtr sender, const QVariant& data) {
            if (received == subject)
                listener(sender, data);
        },
        Qt::DirectConnection);
}
