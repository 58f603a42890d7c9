#pragma once

#include "toolbox/qt/ui/OperationResult.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace toolbox::qt::ui {

// Work run once on Qt's global thread pool, with a title, a progress value, an indeterminate
// switch, a cancel flag the worker polls and a result. start() gives the pool's threads a stack
// of at least 8 MiB (documents are loaded and written on them).
//
// The object lives on the GUI thread. The worker calls setTitle/setContinuous/setProgress from
// the pool thread; their signals, resultChanged and finished are emitted there (QML receivers
// get them queued). cancel() and canceledChanged belong to the GUI thread. Every field the two
// threads share is guarded, so the getters may be called from either.
//
// A worker that lets an exception escape ends the operation with a failure result (code 1,
// title "Operation failed", the exception's message) instead of leaving it running.
class LongOperation : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(bool continuous READ continuous NOTIFY continuousChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(double timeToComplete READ timeToComplete NOTIFY timeToCompleteChanged)
    Q_PROPERTY(bool canceled READ canceled NOTIFY canceledChanged)
    Q_PROPERTY(toolbox::qt::ui::OperationResult* result READ resultObject NOTIFY resultChanged)
public:
    using ResultPtr = std::shared_ptr<OperationResult>;
    // Runs on a pool thread; polls op->canceled() and returns how the work ended.
    using Worker = std::function<ResultPtr(LongOperation* op)>;

    // An unstarted operation. The application makes operations through OperationManager.
    LongOperation(Worker worker, const QString& title, bool continuous);
    // An operation started and still running is cancelled and waited for first.
    ~LongOperation() override;

    // Hands the work to the global thread pool; later calls do nothing.
    Q_INVOKABLE void start();
    Q_INVOKABLE bool isStarted() const;
    // A result is set.
    Q_INVOKABLE bool isFinished() const;
    // Started and no result set.
    Q_INVOKABLE bool isRunning() const;
    // Sets the cancel flag unless a result is set; with `sync` also waits until the task has
    // ended (at once for an operation never started). Never stops the worker by force.
    Q_INVOKABLE void cancel(bool sync);
    Q_INVOKABLE void cancel() { cancel(false); }

    bool canceled() const { return m_canceled.load(); }

    QString title() const;
    void setTitle(const QString& title);
    bool continuous() const;
    void setContinuous(bool continuous);
    // 0..1.
    double progress() const;
    // Clamped into 0..1; ignored once a result is set.
    void setProgress(double progress);
    // Estimated remaining milliseconds, -1 while there is no progress.
    double timeToComplete() const;

    ResultPtr result() const;
    // Ignored when a result is already set or `result` is null. The stored result is marked
    // as owned by C++ for QML.
    void setResult(ResultPtr result);

    // Remaining milliseconds when `progress` (0..1] took `elapsedMs`; -1 for progress <= 0.
    static double estimateRemaining(double progress, qint64 elapsedMs);

signals:
    void titleChanged();
    void continuousChanged();
    void progressChanged();
    void timeToCompleteChanged();
    void canceledChanged();
    void resultChanged();
    // The worker has returned (also after a cancel, and when it returned no result).
    void finished();
    void destroying();

private:
    // Stores `value` under the lock unless the result is set or nothing changes; true when stored.
    template <typename T>
    bool storeWhileRunning(T& field, const T& value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_result || field == value)
            return false;
        field = value;
        return true;
    }

    OperationResult* resultObject() const { return result().get(); }
    // Sets the cancel flag unless a result is set; true when the flag has just changed.
    bool raiseCancelFlag();
    void run();
    void waitForTask();

    mutable std::mutex m_mutex;  // guards everything below but the atomics
    QString m_title;
    bool m_continuous = false;
    double m_progress = 0.0;
    QElapsedTimer m_elapsed;
    ResultPtr m_result;
    Worker m_worker;
    QFuture<void> m_future;
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_canceled{false};
};

} // namespace toolbox::qt::ui
