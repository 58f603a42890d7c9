/*
 * Runs operations prepared by an OperationManager on the global thread pool and follows them from
 * the unstarted state through progress, cancel and result to destruction. Semaphores hold a worker
 * at a known point while the test thread looks at the operation. The test owns each operation it
 * prepares, and the manager lists it until it has finished or is destroyed. Signals are counted in
 * the thread that emits them, so no test needs an event loop to see them.
 */
#include "toolbox/qt/ui/LongOperation.h"

#include "toolbox/qt/ui/OperationManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJSEngine>
#include <QPointer>
#include <QQmlEngine>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <stdexcept>

using toolbox::qt::ui::LongOperation;
using toolbox::qt::ui::OperationManager;
using toolbox::qt::ui::OperationResult;

namespace {

// Counts signals emitted on any thread. The connections end with the counts, which may go
// before the operation they watch (whose destructor still emits).
struct SignalCounts
{
    // Workers emit from pool threads while the test thread reads the counts, so plain integers
    // would be a data race.
    std::atomic<int> title{0}, progress{0}, timeToComplete{0}, canceled{0}, result{0},
        finished{0}, destroying{0};
    // Receiver of the connections. It is declared after the counters and so destroyed before them,
    // which cuts the connections while the counters they refer to still exist.
    QObject context;

    template <typename Signal>
    void countOn(LongOperation* op, Signal signal, std::atomic<int>& counter)
    {
        // A direct connection counts inside the emitting call. A queued one would wait until the
        // test thread handled events, and the counts read after a cancel would be too low.
        QObject::connect(op, signal, &context, [&counter] { ++counter; }, Qt::DirectConnection);
    }

    // Has to be called before start(), or signals from a fast worker could be missed.
    void watch(LongOperation* op)
    {
        countOn(op, &LongOperation::titleChanged, title);
        countOn(op, &LongOperation::progressChanged, progress);
        countOn(op, &LongOperation::timeToCompleteChanged, timeToComplete);
        countOn(op, &LongOperation::canceledChanged, canceled);
        countOn(op, &LongOperation::resultChanged, result);
        countOn(op, &LongOperation::finished, finished);
        countOn(op, &LongOperation::destroying, destroying);
    }
};

// Hands an operation's result to script code the way an invokable method would.
class ResultHolder : public QObject
{
    Q_OBJECT
public:
    explicit ResultHolder(LongOperation* op)
        : m_op(op)
    {
    }
    // Gives out a bare pointer on purpose: a script engine may take over an object without a
    // parent that an invokable method returns, unless its ownership was set before.
    Q_INVOKABLE QObject* result() const { return m_op->result().get(); }

private:
    LongOperation* m_op;
};

// Looks the operation up by address alone. The running flag is written only when the operation is
// found, so callers assert the return value before they use it.
bool listed(const OperationManager& manager, LongOperation* op, bool* running = nullptr)
{
    for (const auto& info : manager.operations()) {
        if (info.operation == op) {
            if (running)
                *running = info.running;
            return true;
        }
    }
    return false;
}

} // namespace

TEST(OperationResult, SuccessAndFailure)
{
    // A result built without arguments stands for success and carries the code -1.
    const OperationResult success;
    EXPECT_TRUE(success.ok());
    EXPECT_EQ(success.code(), -1);
    EXPECT_TRUE(success.title().isEmpty() && success.description().isEmpty() && success.url().isEmpty());

    const OperationResult failure(1, "PDF generation failed", "disk full", "https://example.org");
    EXPECT_FALSE(failure.ok());
    EXPECT_EQ(failure.code(), 1);
    EXPECT_EQ(failure.title(), "PDF generation failed");
    EXPECT_EQ(failure.description(), "disk full");
    EXPECT_EQ(failure.url(), "https://example.org");
}

TEST(LongOperation, ProgressIsClampedAndAnnouncedOnlyOnChange)
{
    OperationManager manager;
    // The null worker is enough here, since the operation is never started; the setters work
    // before the start too.
    std::unique_ptr<LongOperation> op(manager.prepareOperation(nullptr, "t", false));
    SignalCounts counts;
    counts.watch(op.get());

    // The signal number is a running total. Setting 7.0 stores 1.0 and makes it 2, and the
    // following 1.0 equals the stored value and leaves it at 2.
    struct Step { double set; double stored; int progressSignals; };
    const Step steps[] = {
        {-0.5, 0.0, 0},  // already 0
        {0.25, 0.25, 1},
        {0.25, 0.25, 1},
        {7.0, 1.0, 2},
        {1.0, 1.0, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.set);
        op->setProgress(step.set);
        EXPECT_EQ(op->progress(), step.stored);
        EXPECT_EQ(counts.progress.load(), step.progressSignals);
        // The estimate follows from the progress, so its signal is sent along with each change of
        // progress.
        EXPECT_EQ(counts.timeToComplete.load(), step.progressSignals);
    }

    op->setTitle("Saving PDF...");
    op->setTitle("Saving PDF...");
    // The second, equal title sends no signal.
    EXPECT_EQ(counts.title.load(), 1);
    EXPECT_EQ(op->title(), "Saving PDF...");
}

TEST(LongOperation, TimeToCompleteEstimate)
{
    // With no progress there is nothing to extrapolate from, and -1 says so.
    EXPECT_EQ(LongOperation::estimateRemaining(0.0, 3000), -1.0);
    EXPECT_EQ(LongOperation::estimateRemaining(-1.0, 3000), -1.0);
    // The remaining time is the elapsed time scaled by what is left over what is done: 3000 * 0.75
    // / 0.25 = 9000 ms.
    EXPECT_DOUBLE_EQ(LongOperation::estimateRemaining(0.25, 3000), 9000.0);
    EXPECT_DOUBLE_EQ(LongOperation::estimateRemaining(1.0, 3000), 0.0);

    OperationManager manager;
    std::unique_ptr<LongOperation> op(manager.prepareOperation(nullptr, "t", false));
    EXPECT_EQ(op->timeToComplete(), -1.0);
}

TEST(LongOperation, RunsOnGlobalPoolWithProgressAndFinishes)
{
    OperationManager manager;
    // The first semaphore tells the test that title and progress are set, the second keeps the
    // worker there until the test has looked. The worker uses them by reference, so they are
    // declared before the operation and outlive it.
    QSemaphore reachedMiddle, mayFinish;
    std::atomic<bool> onPoolThread{false};
    QThread* guiThread = QThread::currentThread();

    LongOperation* raw = manager.prepareOperation(
        [&](LongOperation* op) {
            onPoolThread = QThread::currentThread() != guiThread;
            op->setTitle("Exporting Pages...");
            op->setProgress(0.5);
            reachedMiddle.release();
            mayFinish.acquire();
            op->setProgress(1.0);
            return std::make_shared<OperationResult>();
        },
        "", false);
    std::unique_ptr<LongOperation> op(raw);
    SignalCounts counts;
    counts.watch(raw);

    // Starts as true so that the check for false proves that the lookup wrote it.
    bool running = true;
    ASSERT_TRUE(listed(manager, raw, &running));
    EXPECT_FALSE(running);
    EXPECT_FALSE(op->isStarted());
    EXPECT_FALSE(op->isRunning());

    op->start();
    op->start();  // ignored
    reachedMiddle.acquire();
    EXPECT_TRUE(op->isRunning());
    EXPECT_EQ(op->progress(), 0.5);
    EXPECT_EQ(op->title(), "Exporting Pages...");
    // At half progress the estimate equals the elapsed time, which may still be 0 ms, hence no
    // stricter bound.
    EXPECT_GE(op->timeToComplete(), 0.0);
    ASSERT_TRUE(listed(manager, raw, &running));
    EXPECT_TRUE(running);

    mayFinish.release();
    ASSERT_TRUE(testsupport::waitUntil([&] { return counts.finished.load() == 1; }));
    // Two things at once: a late cancel must have no effect, and waiting for the end of the task
    // settles the state that is checked below.
    op->cancel(true);
    EXPECT_TRUE(onPoolThread.load());
    // Once an operation has been started, the threads of the global pool must have at least 8 MiB
    // of stack.
    EXPECT_GE(QThreadPool::globalInstance()->stackSize(), 8 * 1024 * 1024);
    EXPECT_TRUE(op->isFinished());
    EXPECT_FALSE(op->isRunning());
    ASSERT_NE(op->result(), nullptr);
    EXPECT_TRUE(op->result()->ok());
    EXPECT_EQ(counts.result.load(), 1);
    EXPECT_EQ(counts.canceled.load(), 0) << "cancel after the result must change nothing";
    EXPECT_FALSE(op->canceled());
    EXPECT_FALSE(listed(manager, raw));

    // Ignored once finished.
    op->setTitle("late");
    op->setProgress(0.1);
    // This failure would turn ok() to false if it replaced the stored success.
    op->setResult(std::make_shared<OperationResult>(5, "x", "y"));
    EXPECT_EQ(op->title(), "Exporting Pages...");
    EXPECT_EQ(op->progress(), 1.0);
    EXPECT_TRUE(op->result()->ok());
}

TEST(LongOperation, CancelledWorkerReturnsFailureAndLeavesTheList)
{
    OperationManager manager;
    QSemaphore running;
    LongOperation* raw = manager.prepareOperation(
        [&](LongOperation* op) {
            // Released from inside the worker, so the cancel below meets a running task and not
            // one still queued.
            running.release();
            // Cancelling only sets a flag. The worker has to look at it and return by itself, or a
            // waiting cancel would never come back.
            while (!op->canceled())
                QThread::msleep(1);
            return std::make_shared<OperationResult>(1, "PDF generation failed", "Cancelled");
        },
        "", false);
    std::unique_ptr<LongOperation> op(raw);
    SignalCounts counts;
    counts.watch(raw);

    op->start();
    running.acquire();
    op->cancel(true);  // returns once the task has ended
    EXPECT_EQ(counts.canceled.load(), 1);
    // The wait covers the finished signal as well, so the count can be read without waiting again.
    EXPECT_EQ(counts.finished.load(), 1);
    ASSERT_NE(op->result(), nullptr);
    EXPECT_FALSE(op->result()->ok());
    EXPECT_EQ(op->result()->code(), 1);
    EXPECT_FALSE(listed(manager, raw));
}

// The worker may store its result before it returns; from then on a cancel is too late.
TEST(LongOperation, CancelAfterTheWorkerStoredItsResultChangesNothing)
{
    OperationManager manager;
    QSemaphore stored, mayReturn;
    LongOperation* raw = manager.prepareOperation(
        [&](LongOperation* op) {
            // The first result wins: this success stays, and the failure returned below is
            // dropped.
            op->setResult(std::make_shared<OperationResult>());
            stored.release();
            mayReturn.acquire();
            return std::make_shared<OperationResult>(1, "ignored", "");
        },
        "", false);
    std::unique_ptr<LongOperation> op(raw);
    SignalCounts counts;
    counts.watch(raw);

    op->start();
    stored.acquire();
    // Must not wait here: the worker is held until mayReturn is released, so cancel(true) would
    // block both threads for good.
    op->cancel();
    EXPECT_FALSE(op->canceled());
    EXPECT_EQ(counts.canceled.load(), 0);
    mayReturn.release();
    // Although it is too late to cancel, this call still waits for the worker to return, so the
    // finished count below is final.
    op->cancel(true);
    EXPECT_FALSE(op->canceled());
    EXPECT_EQ(counts.canceled.load(), 0);
    EXPECT_EQ(counts.result.load(), 1);
    EXPECT_EQ(counts.finished.load(), 1);
    ASSERT_NE(op->result(), nullptr);
    EXPECT_TRUE(op->result()->ok()) << "the first result stays";
}

TEST(LongOperation, EscapingExceptionBecomesFailureResult)
{
    // A null description means that the text is not checked for that case.
    struct Case {
        const char* name;
        LongOperation::Worker worker;
        const char* description;
    };
    // An exception that leaves the worker must not reach the thread pool. It becomes a failure
    // with code 1, and the text of a std::exception becomes the description; other types carry no
    // text and get a general one.
    const Case cases[] = {
        {"std exception",
         [](LongOperation*) -> LongOperation::ResultPtr { throw std::runtime_error("disk full"); },
         "disk full"},
        {"other type", [](LongOperation*) -> LongOperation::ResultPtr { throw 42; },
         "Unknown error"},
        {"empty worker", LongOperation::Worker(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OperationManager manager;
        LongOperation* raw = manager.prepareOperation(c.worker, "", false);
        std::unique_ptr<LongOperation> op(raw);
        SignalCounts counts;
        counts.watch(raw);
        op->start();
        op->cancel(true);  // must return, not hang or end the process
        EXPECT_EQ(counts.finished.load(), 1);
        ASSERT_NE(op->result(), nullptr);
        EXPECT_FALSE(op->result()->ok());
        EXPECT_EQ(op->result()->code(), 1);
        EXPECT_EQ(op->result()->title(), "Operation failed");
        if (c.description) {
            EXPECT_EQ(op->result()->description(), c.description);
        }
        EXPECT_FALSE(op->isRunning());
        EXPECT_FALSE(listed(manager, raw));
    }
}

// The finished signal and the running state are separate: the signal follows the worker's return
// and takes the operation off the list, while isRunning() stays true as long as no result is
// stored.
TEST(LongOperation, NullResultFinishesButStaysRunning)
{
    OperationManager manager;
    LongOperation* raw =
        manager.prepareOperation([](LongOperation*) { return LongOperation::ResultPtr(); }, "", false);
    std::unique_ptr<LongOperation> op(raw);
    SignalCounts counts;
    counts.watch(raw);
    op->start();
    op->cancel(true);
    EXPECT_EQ(counts.finished.load(), 1);
    EXPECT_EQ(op->result(), nullptr);
    EXPECT_TRUE(op->isRunning());
    EXPECT_FALSE(listed(manager, raw));
}

TEST(LongOperation, WaitingOnUnstartedOperationReturnsAtOnce)
{
    // Declared outside the block so that the operation outlives its manager.
    std::unique_ptr<LongOperation> op;
    {
        OperationManager manager;
        op.reset(manager.prepareOperation([](LongOperation*) { return nullptr; }, "", false));
        // No task will ever end here, so a cancel that waited for one would hang. The canceled
        // flag is set all the same.
        op->cancel(true);
        EXPECT_TRUE(op->canceled());
        EXPECT_FALSE(op->isStarted());
    }  // the manager's destruction with a prepared operation returns too
    EXPECT_FALSE(op->isStarted());
}

TEST(LongOperation, DestroyingRunningOperationCancelsWaitsAndUnlists)
{
    OperationManager manager;
    QSemaphore running;
    std::atomic<bool> workerReturned{false};
    LongOperation* raw = manager.prepareOperation(
        [&](LongOperation* op) {
            running.release();
            while (!op->canceled())
                QThread::msleep(1);
            workerReturned = true;
            return LongOperation::ResultPtr();  // no result: listed until destroyed
        },
        "", false);
    SignalCounts counts;
    counts.watch(raw);
    raw->start();
    running.acquire();
    // The destructor has to cancel and then wait, because the worker still uses the operation and
    // the locals of this test. If it returned early, workerReturned could still be false.
    delete raw;
    EXPECT_TRUE(workerReturned.load());
    EXPECT_EQ(counts.canceled.load(), 1);
    EXPECT_EQ(counts.destroying.load(), 1);
    EXPECT_TRUE(manager.operations().isEmpty());
}

TEST(OperationManager, DestructionCancelsAndWaitsForRunningOperations)
{
    // Held by pointer so that the test can destroy the manager while the operation lives on.
    auto manager = std::make_unique<OperationManager>();
    QSemaphore running;
    std::atomic<bool> workerReturned{false};
    LongOperation* raw = manager->prepareOperation(
        [&](LongOperation* op) {
            running.release();
            while (!op->canceled())
                QThread::msleep(1);
            workerReturned = true;
            return std::make_shared<OperationResult>(1, "stopped", "");
        },
        "Generating N-Up...", false);
    std::unique_ptr<LongOperation> op(raw);
    raw->start();
    running.acquire();
    const auto infos = manager->operations();
    // An assertion, since front() on an empty list is undefined.
    ASSERT_EQ(infos.size(), 1);
    EXPECT_EQ(infos.front().title, "Generating N-Up...");
    EXPECT_TRUE(infos.front().running);

    // Blocks until the worker has seen the cancel and returned. The operation itself is not
    // deleted, so its state can be read afterwards.
    manager.reset();
    EXPECT_TRUE(workerReturned.load());
    EXPECT_TRUE(op->canceled());
    EXPECT_TRUE(op->isFinished());
}

// The operation's shared pointer owns the result: the script engine's collector must leave it.
TEST(LongOperation, ResultHandedToScriptsStaysOwnedByTheOperation)
{
    OperationManager manager;
    std::unique_ptr<LongOperation> op(manager.prepareOperation(nullptr, "", false));
    // A result can be set on an operation that was never started.
    op->setResult(std::make_shared<OperationResult>(1, "PDF generation failed", "disk full"));
    // QPointer turns null when its object is deleted, which would reveal a collector that took the
    // result.
    QPointer<OperationResult> result = op->result().get();

    QQmlEngine engine;
    ResultHolder holder(op.get());
    // The holder lives on the stack. Without this the engine would own it after newQObject() and
    // could delete it.
    QQmlEngine::setObjectOwnership(&holder, QQmlEngine::CppOwnership);
    engine.globalObject().setProperty("holder", engine.newQObject(&holder));
    // The evaluation also makes the engine wrap the result in a script object. Without that
    // wrapper the collection below would have nothing to decide on.
    EXPECT_EQ(engine.evaluate("holder.result().description").toString(), "disk full");
    engine.collectGarbage();
    // The engine may delete what it collects through deleteLater(), and no event loop runs here,
    // so pending deletions are carried out by hand before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(result.isNull());
    EXPECT_EQ(QQmlEngine::objectOwnership(result.data()), QQmlEngine::CppOwnership);
}

#include "LongOperationTest.moc"
