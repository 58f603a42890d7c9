/*
 * Checks the listeners that follow a dotted property path from a root object and report changes
 * along it. The chains are built from a small QObject whose setters with a signal emit on each
 * call, even for an unchanged value, so a test can provoke a report by setting the same child
 * again. Counters are attached after a listener is made, so its construction is not counted. A
 * status() of 0 is expected once a path has been traced to its end, and 1 while it is broken.
 */
#include "toolbox/qt/KeyPathListener.h"

#include "toolbox/error/Error.h"

#include "ListenerCounter.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QPointer>

using listenertest::count;
using listenertest::Counter;

namespace {

// A node of a property chain: `child` holds the next node, `value` the watched number,
// `silent` a number without NOTIFY signal.
class Node : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject* child READ child WRITE setChild NOTIFY childChanged)
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(int silent READ silent WRITE setSilent)
public:
    QObject* child() const { return m_child; }
    void setChild(QObject* child)
    {
        m_child = child;
        emit childChanged();
    }
    int value() const { return m_value; }
    void setValue(int value)
    {
        m_value = value;
        emit valueChanged();
    }
    int silent() const { return m_silent; }
    void setSilent(int silent) { m_silent = silent; }

signals:
    void childChanged();
    void valueChanged();

private:
    // Does not own the child. A QPointer turns null when its object is destroyed, so child()
    // cannot return a dangling pointer.
    QPointer<QObject> m_child;
    int m_value = 0;
    int m_silent = 0;
};

} // namespace

TEST(KeyPathListener, LastPropertyChangeEmitsAndIntermediateChangeRetraces)
{
    Node root, x, y;
    root.setChild(&x);
    toolbox::qt::KeyPathListener listener(&root, QStringLiteral("child.value"));
    EXPECT_EQ(listener.status(), 0);
    Counter counter;
    count(listener, counter);

    x.setValue(1);
    EXPECT_EQ(counter.emitted, 1);
    EXPECT_EQ(counter.callbacks, 1);

    root.setChild(&y);  // emits for the change itself, then watches y
    EXPECT_EQ(counter.emitted, 2);
    x.setValue(2);
    EXPECT_EQ(counter.emitted, 2) << "the old object must no longer be listened to";
    y.setValue(3);
    EXPECT_EQ(counter.emitted, 3);
    EXPECT_EQ(counter.callbacks, 3);
}

TEST(KeyPathListener, NullIntermediateBreaksAndRestoresOnce)
{
    Node root, x;
    root.setChild(&x);
    toolbox::qt::KeyPathListener listener(&root, QStringLiteral("child.value"));
    Counter counter;
    count(listener, counter);

    // Losing the child is a change of its own and is reported once. From then on x is outside the
    // path, so its next value must leave the count at 1.
    root.setChild(nullptr);
    EXPECT_EQ(counter.emitted, 1);
    EXPECT_EQ(listener.status(), 1);
    x.setValue(5);
    EXPECT_EQ(counter.emitted, 1);

    root.setChild(&x);  // completes the trace: one emission, not two
    EXPECT_EQ(counter.emitted, 2);
    EXPECT_EQ(listener.status(), 0);
    x.setValue(6);
    EXPECT_EQ(counter.emitted, 3);
}

TEST(KeyPathListener, PathsThatNeverComplete)
{
    Node root, x;
    root.setChild(&x);
    for (const char* path : {"child..value", "", "child.missing", "nothing"}) {
        SCOPED_TRACE(path);
        toolbox::qt::KeyPathListener listener(&root, QString::fromLatin1(path));
        Counter counter;
        count(listener, counter);
        EXPECT_EQ(listener.status(), 1);
        x.setValue(x.value() + 1);
        // Gives the listener another chance to trace. The path still cannot be completed, so
        // nothing may be reported.
        root.setChild(&x);
        EXPECT_EQ(counter.emitted, 0);
    }
}

TEST(KeyPathListener, PropertyWithoutNotifyIsNotSeen)
{
    Node root, x;
    root.setChild(&x);
    toolbox::qt::KeyPathListener listener(&root, QStringLiteral("child.silent"));
    EXPECT_EQ(listener.status(), 0);
    Counter counter;
    count(listener, counter);
    x.setSilent(4);
    EXPECT_EQ(counter.emitted, 0);
    // The child property does have a signal, so setting the same x again is reported although the
    // silent number cannot be.
    root.setChild(&x);
    EXPECT_EQ(counter.emitted, 1);
}

TEST(KeyPathListener, NumberBeforeLastPropertyThrows)
{
    Node root;
    try {
        // The int property stands before the last name, so there is no object to go on from, and
        // the constructor itself has to throw.
        toolbox::qt::KeyPathListener listener(&root, QStringLiteral("value.child"));
        FAIL() << "expected an exception";
    } catch (const toolbox::error::exception& e) {
        EXPECT_FALSE(e.fatal);
        EXPECT_NE(std::string(e.what()).find("every property except the last one must be QObject*"),
                  std::string::npos);
        EXPECT_NE(std::string(e.what()).find("value"), std::string::npos);
    }
}

TEST(KeyPathListener, RootGoneLeavesListenerQuiet)
{
    // On the heap, so that it can be deleted while x and the listener live on.
    auto* root = new Node;
    Node x;
    root->setChild(&x);
    toolbox::qt::KeyPathListener listener(root, QStringLiteral("child.value"));
    Counter counter;
    count(listener, counter);
    delete root;
    x.setValue(1);  // last object still watched: it still emits without re-tracing
    EXPECT_EQ(counter.emitted, 1);
    EXPECT_EQ(listener.status(), 0);
}

TEST(KeyMultiListener, EmitsOncePerChangeOnEitherPath)
{
    Node root, x;
    root.setChild(&x);
    toolbox::qt::KeyMultiListener multi(&root, {QStringLiteral("child.value"),
                                                QStringLiteral("value")});
    Counter counter;
    count(multi, counter);
    // This change belongs to the first path only and the next one to the second only, although
    // both properties are called value. Each adds one, which gives 2.
    x.setValue(1);
    root.setValue(2);
    EXPECT_EQ(counter.emitted, 2);
    EXPECT_EQ(counter.callbacks, 2);
    root.setChild(&x);  // only the first path goes through child
    EXPECT_EQ(counter.emitted, 3);
}

#include "KeyPathListenerTest.moc"
