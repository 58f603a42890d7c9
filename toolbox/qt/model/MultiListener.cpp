/*
 * Joins several path listeners into one signal, emitted directly or through a zero timer that
 * merges bursts.
 */
#include "toolbox/qt/model/MultiListener.h"

#include "toolbox/qt/model/PathListener.h"

#include <QPointer>
#include <QTimer>

namespace toolbox::qt::model {

MultiListener::MultiListener(std::shared_ptr<const DataStore> root, const QStringList& paths,
                             bool deferred)
    : m_deferred(deferred)
{
    m_listeners.reserve(static_cast<std::size_t>(paths.size()));
    for (const QString& path : paths)
        m_listeners.push_back(std::make_shared<PathListener>(root, path));
    // Set after construction so that the members' first traces stay silent here.
    for (const auto& listener : m_listeners)
        listener->changedCallback = [this] { notify(); };
}

// The members' callbacks capture this object, so they are cleared before its parts are torn down.
MultiListener::~MultiListener()
{
    changedCallback = nullptr;
    for (const auto& listener : m_listeners)
        listener->changedCallback = nullptr;
}

void MultiListener::notify()
{
    if (!m_deferred) {
        emitSignals();
        return;
    }
    // Three notifications in one turn start one timer and give one changed().
    if (m_pending)
        return;
    m_pending = true;
    QPointer<MultiListener> guard(this);
    QTimer::singleShot(0, [guard] {
        if (!guard)
            return;
        guard->emitSignals();
        // The object may be gone after the emission, so the guard is tested again before the flag
        // is written.
        if (guard)
            guard->m_pending = false;
    });
}

void MultiListener::emitSignals()
{
    emit changed();
    if (changedCallback)
        changedCallback();
}

} // namespace toolbox::qt::model
