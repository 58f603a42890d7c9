/*
 * Follows a dotted property path object by object, connects the NOTIFY signals it meets to one
 * slot, and turns them into changed() plus a callback. Construction and each incoming signal end
 * in construct(), which re-traces only while m_dirty is set. m_status tells whether the last trace
 * reached the end and decides who notifies: shotsFired() on a complete path, construct() when a
 * broken path becomes complete. The multi-path class forwards its members' callbacks.
 */
#include "toolbox/qt/KeyPathListener.h"

#include "toolbox/error/Error.h"

#include <QDebug>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QVariant>

namespace toolbox::qt {

KeyPathListener::KeyPathListener(QPointer<QObject> root, const QString& path)
    : m_root(std::move(root))
    , m_path(path)
{
    construct();
}

KeyPathListener::~KeyPathListener()
{
    changedCallback = nullptr;
    cleanup();
}

void KeyPathListener::construct()
{
    if (!m_dirty)
        return;
    // Old connections go first; otherwise a re-trace would connect the unchanged objects twice and
    // one change would run the slot twice.
    cleanup();
    if (m_root) {
        const int oldStatus = m_status;
        const bool complete = traceAndConnectPath();
        m_status = complete ? 0 : 1;
        // Only a path going from broken to complete is announced here; for a path that was already
        // complete, shotsFired() has notified before the re-trace.
        if (complete && oldStatus != 0)
            notify();
    }
    m_dirty = false;
}

bool KeyPathListener::traceAndConnectPath()
{
    static const QMetaMethod slot =
        staticMetaObject.method(staticMetaObject.indexOfSlot("shotsFired()"));

    // Empty parts are kept so that "a..b" or an empty path yields an empty name, which fails the
    // lookup below instead of being skipped.
    const QStringList names = m_path.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    QObject* current = m_root.data();
    for (int i = 0; i < names.size(); ++i) {
        if (!current)
            return false;
        const QMetaObject* meta = current->metaObject();
        const QByteArray name = names[i].toLocal8Bit();
        const int index = name.isEmpty() ? -1 : meta->indexOfProperty(name.constData());
        if (index < 0) {
            for (int p = meta->propertyOffset(); p < meta->propertyCount(); ++p)
                qDebug() << meta->property(p).name();
            return false;
        }
        const QMetaProperty property = meta->property(index);
        if (property.hasNotifySignal()) {
            QMetaObject::Connection c =
                connect(current, property.notifySignal(), this, slot, Qt::DirectConnection);
            if (!c) {
                throw toolbox::error::exception(
                    QStringLiteral("Failed to connect signals inside toolbox::qt::PathListener, "
                                   "issue on {%1, %2}")
                        .arg(QString::fromLatin1(meta->className()), names[i])
                        .toStdString());
            }
            m_connections.append(c);
        }
        if (i + 1 < names.size()) {
            const QVariant value = property.read(current);
            if (!value.canConvert<QObject*>()) {
                throw toolbox::error::exception(
                    QStringLiteral("To use toolbox::qt::PathListener every property except the "
                                   "last one must be QObject*, issue = {%1, %2}")
                        .arg(QString::fromLatin1(meta->className()), names[i])
                        .toStdString());
            }
            // A null object leaves the connection above in place: its NOTIFY still triggers
            // the re-trace that finds the new object.
            current = value.value<QObject*>();
        }
    }
    if (!current)
        return false;
    m_last = current;
    return true;
}

void KeyPathListener::shotsFired()
{
    if (m_status == 0)
        notify();
    // A change on the last object alters only the watched value, so the connections still hold.
    // With "a.b.c", a signal from the object holding c skips the re-trace, while one from the root
    // causes it.
    if (!(m_status == 0 && sender() && sender() == m_last.data()))
        m_dirty = true;
    construct();
}

void KeyPathListener::notify()
{
    emit changed();
    if (changedCallback)
        changedCallback();
}

void KeyPathListener::cleanup()
{
    for (const QMetaObject::Connection& c : qAsConst(m_connections))
        disconnect(c);
    m_connections.clear();
}

KeyMultiListener::KeyMultiListener(QPointer<QObject> root, const QStringList& paths)
{
    m_listeners.reserve(paths.size());
    for (const QString& path : paths)
        m_listeners.push_back(std::make_shared<KeyPathListener>(root, path));
    // Set after construction so that the members' first traces stay silent here.
    for (const auto& listener : m_listeners)
        listener->changedCallback = [this] { notify(); };
}

KeyMultiListener::~KeyMultiListener()
{
    changedCallback = nullptr;
    // The callbacks capture a raw this, so they are cleared before this object goes.
    for (const auto& listener : m_listeners)
        listener->changedCallback = nullptr;
}

void KeyMultiListener::notify()
{
    emit changed();
    if (changedCallback)
        changedCallback();
}

} // namespace toolbox::qt
