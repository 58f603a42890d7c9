#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

namespace toolbox::qt::model {

class DataStore;

// Watches one key path (such as "pageTemplates.items[*].column" or "table.*") from a root model
// and emits changed() when an attribute on it changes, re-tracing the path when a model above
// the watched attribute changes, so models replaced on the way are followed.
//
// The root is held weakly: once it is gone the listener stays in its last state. Connections
// are direct: the listener reacts in the call that changes the model, on the models' thread.
// A path naming an attribute a model on the way does not have throws toolbox::error::exception
// from the constructor or from the slot that re-traces; an incomplete path is no error.
class PathListener : public QObject
{
    Q_OBJECT
public:
    // Traces at once.
    PathListener(std::shared_ptr<const DataStore> root, const QString& path);
    ~PathListener() override;

    // Re-traces when a change made the last trace stale.
    void construct();
    // 0 when the last trace resolved the whole path, 1 otherwise.
    int status() const { return m_status; }
    void notify();
    // Disconnects the last trace (its steps stay).
    void cleanup();

    // Called right after every changed() emission.
    std::function<void()> changedCallback;

signals:
    void changed();

public slots:
    void itemPropertyChanged(toolbox::qt::model::DataStore* model, QString name);
    void itemModelChanged();

private:
    std::weak_ptr<const DataStore> m_root;
    QString m_path;
    int m_status = 1;
    bool m_dirty = true;
    QList<QPair<DataStore*, QString>> m_steps;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace toolbox::qt::model
