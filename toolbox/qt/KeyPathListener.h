#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace toolbox::qt {

// Watches a dotted path of Qt properties starting at `root` ("a.b.c": property a of root holds
// an object whose property b holds an object whose property c is the watched value) and emits
// changed() whenever a property on the path announces a change through its NOTIFY signal.
// Every property before the last one must hold a QObject*. Properties without a NOTIFY signal
// are followed but not watched. The root is not kept alive; once it is gone, re-traces do
// nothing. Lives on the thread of the watched objects (direct connections).
class KeyPathListener : public QObject
{
    Q_OBJECT
public:
    // Traces at once; emits changed() if the path is complete (nobody can be connected yet).
    // Throws toolbox::error::exception when a property before the last does not hold an object
    // or a NOTIFY connection cannot be made.
    KeyPathListener(QPointer<QObject> root, const QString& path);
    ~KeyPathListener() override;

    // Re-traces when a change made the last trace stale.
    void construct();
    // Follows the path from the root, connecting every NOTIFY signal on the way. Returns false
    // when the path cannot be followed to its end (missing object or property).
    bool traceAndConnectPath();
    void notify();
    void cleanup();

    // 0 when the last trace reached the end of the path, 1 otherwise.
    int status() const { return m_status; }

    // Called right after every changed() emission.
    std::function<void()> changedCallback;

signals:
    void changed();

public slots:
    void shotsFired();

private:
    QPointer<QObject> m_root;
    QPointer<QObject> m_last;
    QString m_path;
    int m_status = 1;
    bool m_dirty = true;
    QList<QMetaObject::Connection> m_connections;
};

// Several KeyPathListeners on one root under one changed() signal; every member change emits
// once (no coalescing).
class KeyMultiListener : public QObject
{
    Q_OBJECT
public:
    KeyMultiListener(QPointer<QObject> root, const QStringList& paths);
    ~KeyMultiListener() override;

    void notify();

    // Called right after every changed() emission.
    std::function<void()> changedCallback;

signals:
    void changed();

private:
    std::vector<std::shared_ptr<KeyPathListener>> m_listeners;
};

} // namespace toolbox::qt
