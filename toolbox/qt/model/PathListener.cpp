/*
 * Follows one key path through a tree of models and reports when something on it changes.
 * construct() traces the path into m_steps and connects to the models found. Their signals arrive
 * in itemPropertyChanged or itemModelChanged, which report through notify(). m_status decides
 * whether a change is reported, and m_dirty decides whether construct() traces again or returns at
 * once.
 */
#include "toolbox/qt/model/PathListener.h"

#include "toolbox/error/Error.h"
#include "toolbox/qt/model/AccessPoint.h"
#include "toolbox/qt/model/DataStore.h"

#include <set>
#include <utility>

namespace toolbox::qt::model {

PathListener::PathListener(std::shared_ptr<const DataStore> root, const QString& path)
    : m_root(root)
    , m_path(path)
{
    construct();
}

PathListener::~PathListener()
{
    // The callback goes first, so nothing can call it while the listener is being torn down.
    changedCallback = nullptr;
    cleanup();
}

void PathListener::construct()
{
    if (!m_dirty)
        return;
    cleanup();
    if (const std::shared_ptr<const DataStore> root = m_root.lock()) {
        const int oldStatus = m_status;
        // Walking does not change the models; the walker just takes plain pointers.
        const bool complete =
            access_point::traceWholeOrPartialPath(const_cast<DataStore*>(root.get()), m_path, m_steps);

        // A model can appear on several steps (a list holding one model twice); one connection
        // per model and signal keeps one change from being reported twice.
        std::set<std::pair<DataStore*, bool>> connected;
        // A model on two steps under the names "a" and "b" gets one property connection;
        // itemPropertyChanged then sorts out the names by looking through m_steps.
        for (const auto& step : qAsConst(m_steps)) {
            const bool any = step.second == QLatin1String("*");
            if (!step.first || !connected.insert({step.first, any}).second)
                continue;
            QMetaObject::Connection c =
                any ? connect(step.first, &DataStore::modelChanged, this,
                              &PathListener::itemModelChanged, Qt::DirectConnection)
                    : connect(step.first, &DataStore::dataPropertyChanged, this,
                              &PathListener::itemPropertyChanged, Qt::DirectConnection);
            // Throwing here leaves m_dirty set, so a later construct() traces again and first
            // drops the connections already made.
            if (!c) {
                throw toolbox::error::exception(
                    "No valid onnection established while tracing key-path, check request '*' "
                    "syntax");
            }
            m_connections.append(c);
        }

        m_status = complete ? 0 : 1;
        // Only the change from incomplete to complete is reported here. When the path was complete
        // before, itemPropertyChanged has already reported the change that led to this trace.
        if (complete && oldStatus != 0)
            notify();
    }
    m_dirty = false;
}

void PathListener::itemPropertyChanged(DataStore* model, QString name)
{
    for (const auto& step : qAsConst(m_steps)) {
        if (step.first != model || step.second != name)
            continue;
        if (m_status == 0)
            notify();
        // On a complete path a new value at the last step's model leaves the steps valid. On an
        // incomplete one any matching change may supply the missing part, so it always calls for a
        // new trace.
        if (m_status == 0)
            m_dirty = model != m_steps.back().first;  // a model above the watched attribute
        else
            m_dirty = true;
        break;
    }
    // Tracing rewrites m_steps, so it waits until the loop over them has ended.
    construct();
}

void PathListener::itemModelChanged()
{
    if (m_status == 0)
        notify();
}

void PathListener::notify()
{
    emit changed();
    if (changedCallback)
        changedCallback();
}

void PathListener::cleanup()
{
    for (const QMetaObject::Connection& c : qAsConst(m_connections))
        disconnect(c);
    m_connections.clear();
}

} // namespace toolbox::qt::model
