#include "toolbox/qt/ui/OperationManager.h"

#include <QQmlEngine>

namespace toolbox::qt::ui {

OperationManager::OperationManager() = default;

OperationManager::~OperationManager()
{
    QList<QPointer<LongOperation>> listed;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (LongOperation* op : qAsConst(m_operations))
            listed.append(op);
    }
    for (const QPointer<LongOperation>& op : qAsConst(listed)) {
        if (!op)
            continue;
        // Cut the removal connections first: a task finishing from here on must not reach
        // this half-destroyed manager.
        disconnect(op, nullptr, this, nullptr);
        // Sets the flag when there is no result yet, and in any case waits for the task.
        op->cancel(true);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_operations.clear();
}

LongOperation* OperationManager::prepareOperation(LongOperation::Worker worker,
                                                  const QString& title, bool continuous)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto* op = new LongOperation(std::move(worker), title, continuous);
    m_operations.append(op);
    connect(op, &LongOperation::finished, this, [this, op] { remove(op); },
            Qt::DirectConnection);
    connect(op, &LongOperation::destroying, this, [this, op] { remove(op); },
            Qt::DirectConnection);
    QQmlEngine::setObjectOwnership(op, QQmlEngine::JavaScriptOwnership);
    return op;
}

QList<sOperationInfo> OperationManager::operations() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QList<sOperationInfo> infos;
    for (LongOperation* op : m_operations)
        infos.append(sOperationInfo{op->isRunning(), op->title(), QPointer<LongOperation>(op)});
    return infos;
}

void OperationManager::remove(LongOperation* operation)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_operations.removeAll(operation);
}

} // namespace toolbox::qt::ui
