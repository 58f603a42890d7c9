/*
 * Checks that posted messages reach the listeners of their subject, and the signal that carries
 * every message. The bus is a single shared instance, so each test disconnects what it connected:
 * the lambdas refer to local variables that are gone once the test returns. Results are compared
 * right after post(), which therefore has to deliver before it returns.
 */
#include "app/runtime/MessageDispatcher.h"

#include <gtest/gtest.h>

#include <QStringList>

TEST(MessageDispatcher, ListenersGetTheirExactSubjectInRegistrationOrder)
{
    MessageDispatcher& bus = MessageDispatcher::instance();
    QStringList calls;
    int sender = 0;
    const auto first = bus.registerListener("A", [&](void* from, QVariant data) {
        EXPECT_EQ(from, &sender);
        calls << "first:" + data.toString();
    });
    const auto second = bus.registerListener("A", [&](void*, QVariant data) {
        calls << "second:" + data.toString();
    });
    // Differs from "A" only in case and must stay silent throughout.
    const auto lower = bus.registerListener("a", [&](void*, QVariant) { calls << "lower"; });

    bus.post("A", &sender, QStringLiteral("x"));
    EXPECT_EQ(calls, QStringList({"first:x", "second:x"}));

    calls.clear();
    bus.post("Nobody", &sender);
    EXPECT_TRUE(calls.isEmpty());

    // Registering returns a Qt connection, so a listener is removed by disconnecting it.
    QObject::disconnect(first);
    bus.post("A", &sender, QStringLiteral("y"));
    EXPECT_EQ(calls, QStringList({"second:y"})) << "a disconnected listener is not called";

    QObject::disconnect(second);
    QObject::disconnect(lower);
}

TEST(MessageDispatcher, PostEmitsTheSignalWithAnInvalidVariantByDefault)
{
    MessageDispatcher& bus = MessageDispatcher::instance();
    int received = 0;
    const auto connection = QObject::connect(
        &bus, &MessageDispatcher::messageReceived,
        [&](const MessageDispatcher::Subject& subject, MessageDispatcher::SenderPtr sender,
            const QVariant& data) {
            ++received;
            EXPECT_EQ(subject, "model::SCDocument::UpgradeIssuesChanged");
            EXPECT_EQ(sender, nullptr);
            // An invalid QVariant lets a receiver tell a message without data from one that
            // carries an empty value.
            EXPECT_FALSE(data.isValid());
        });
    bus.post("model::SCDocument::UpgradeIssuesChanged", nullptr);
    EXPECT_EQ(received, 1);
    QObject::disconnect(connection);
}

TEST(MessageDispatcher, TypesAreRegisteredUnderTheirNames)
{
    MessageDispatcher::registerMetaTypes();
    // Both names stand for types Qt already knows, so the lookup gives the built-in ids.
    EXPECT_EQ(QMetaType::type("MessageDispatcher::Subject"), QMetaType::QString);
    EXPECT_EQ(QMetaType::type("MessageDispatcher::SenderPtr"), QMetaType::VoidStar);
}
