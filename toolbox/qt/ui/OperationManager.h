#pragma once

#include "toolbox/qt/ui/LongOperation.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <mutex>

namespace toolbox::qt::ui {

// What operations() reports per listed operation.
struct sOperationInfo
{
    bool running = false;
    QString title;                       // at the time of the call
    QPointer<LongOperation> operation;   // null once the operation is destroyed
};

// Makes long operations and lists those that have not finished. It does not own them: each
// operation belongs to the QML engine (JavaScript ownership) and leaves the list when it
// finishes or is destroyed. Destroying the manager cancels every listed operation that has no
// result and waits for all listed tasks to end; the operations are not deleted.
// Thread-safe; the lock is never held while waiting for an operation.
class OperationManager : public QObject
{
    Q_OBJECT
public:
    OperationManager();
    ~OperationManager() override;

    // A new, unstarted operation, listed until it finishes or is destroyed.
    LongOperation* prepareOperation(LongOperation::Worker worker, const QString& title,
                                    bool continuous);

    // The listed operations in the order they were prepared.
    QList<sOperationInfo> operations() const;

private:
    void remove(LongOperation* operation);

    mutable std::mutex m_mutex;
    QList<LongOperation*> m_operations;
};

} // namespace toolbox::qt::ui
