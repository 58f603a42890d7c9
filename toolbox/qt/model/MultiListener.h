#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace toolbox::qt::model {

class DataStore;
class PathListener;

// Several key paths from one root under one changed() signal. Deferred: the notifications of
// one event-loop turn become one changed() in the next turn of the calling thread's event loop
// (none if the multi-listener is destroyed first). Not deferred: one changed() per member
// notification. An empty path list never fires.
class MultiListener : public QObject
{
    Q_OBJECT
public:
    MultiListener(std::shared_ptr<const DataStore> root, const QStringList& paths, bool deferred);
    ~MultiListener() override;

    // Called by the members.
    void notify();
    // Emits at once, whatever the mode.
    void emitSignals();

    // Called right after every changed() emission.
    std::function<void()> changedCallback;

signals:
    void changed();

private:
    bool m_deferred = false;
    bool m_pending = false;
    std::vector<std::shared_ptr<PathListener>> m_listeners;
};

} // namespace toolbox::qt::model
