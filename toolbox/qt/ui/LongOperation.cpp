#include "toolbox/qt/ui/LongOperation.h"

#include "toolbox/logger/Logger.h"
#include "toolbox/platform/ThreadSignalStack.h"

#include <QQmlEngine>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace toolbox::qt::ui {

namespace {

// Long operations load, place and write documents whose libraries walk object graphs
// recursively; a pool thread's default stack may be far smaller than the main thread's.
constexpr int kWorkerStackSize = 8 * 1024 * 1024;

} // namespace

LongOperation::LongOperation(Worker worker, const QString& title, bool continuous)
    : m_title(title)
    , m_continuous(continuous)
    , m_worker(std::move(worker))
{
}

LongOperation::~LongOperation()
{
    if (m_started.load() && raiseCancelFlag())
        emit canceledChanged();
    // Also when a result is set: the task may still be emitting finished on this object.
    waitForTask();
    emit destroying();
}

void LongOperation::start()
{
    if (m_started.exchange(true))
        return;
    // Applies to the pool's threads started from now on.
    QThreadPool* pool = QThreadPool::globalInstance();
    if (pool->stackSize() < kWorkerStackSize)
        pool->setStackSize(kWorkerStackSize);
    QFuture<void> future = QtConcurrent::run(QThreadPool::globalInstance(), [this] { run(); });
    std::lock_guard<std::mutex> lock(m_mutex);
    m_future = future;
}

bool LongOperation::isStarted() const
{
    return m_started.load();
}

bool LongOperation::isFinished() const
{
    return result() != nullptr;
}

bool LongOperation::isRunning() const
{
    return isStarted() && !isFinished();
}

void LongOperation::cancel(bool sync)
{
    if (raiseCancelFlag())
        emit canceledChanged();
    if (sync)
        waitForTask();
}

bool LongOperation::raiseCancelFlag()
{
    // Checked and set under the lock that setResult takes, so a result stored by the pool
    // thread in between can never be followed by a cancel.
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_result && !m_canceled.exchange(true);
}

void LongOperation::waitForTask()
{
    QFuture<void> future;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        future = m_future;
    }
    future.waitForFinished();
}

QString LongOperation::title() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_title;
}

void LongOperation::setTitle(const QString& title)
{
    if (storeWhileRunning(m_title, title))
        emit titleChanged();
}

bool LongOperation::continuous() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_continuous;
}

void LongOperation::setContinuous(bool continuous)
{
    if (storeWhileRunning(m_continuous, continuous))
        emit continuousChanged();
}

double LongOperation::progress() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_progress;
}

void LongOperation::setProgress(double progress)
{
    const double clamped = progress < 0.0 ? 0.0 : (progress > 1.0 ? 1.0 : progress);
    if (!storeWhileRunning(m_progress, clamped))
        return;
    emit progressChanged();
    emit timeToCompleteChanged();
}

double LongOperation::timeToComplete() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return estimateRemaining(m_progress, m_elapsed.isValid() ? m_elapsed.elapsed() : 0);
}

double LongOperation::estimateRemaining(double progress, qint64 elapsedMs)
{
    if (progress <= 0.0)
        return -1.0;
    return (1.0 / progress - 1.0) * static_cast<double>(elapsedMs);
}

LongOperation::ResultPtr LongOperation::result() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_result;
}

void LongOperation::setResult(ResultPtr result)
{
    if (!result)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_result)
            return;
        // The shared pointer owns it; QML only reads it through the property.
        QQmlEngine::setObjectOwnership(result.get(), QQmlEngine::CppOwnership);
        m_result = std::move(result);
    }
    emit resultChanged();
}

void LongOperation::run()
{
    platform::ensureThreadSignalStack();
    Worker worker;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_elapsed.start();
        worker = std::move(m_worker);
        m_worker = nullptr;
    }

    ResultPtr outcome;
    // An escaping exception would leave the operation running forever (and listed, so the
    // main window could never close); it becomes a failure result instead.
    try {
        outcome = worker(this);
    } catch (const std::exception& e) {
        TOOLBOX_LOG_ERROR << "Long operation failed: " << e.what();
        outcome = std::make_shared<OperationResult>(1, QStringLiteral("Operation failed"),
                                                    QString::fromUtf8(e.what()));
    } catch (...) {
        TOOLBOX_LOG_ERROR << "Long operation failed with an unknown exception";
        outcome = std::make_shared<OperationResult>(1, QStringLiteral("Operation failed"),
                                                    QStringLiteral("Unknown error"));
    }

    setResult(std::move(outcome));
    emit finished();
    // Whatever the worker captured is released here, on the pool thread.
    worker = nullptr;
}

} // namespace toolbox::qt::ui
