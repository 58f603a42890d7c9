/*
 * Evaluates pages on worker threads ahead of a single consumer, using a fixed set of slots that
 * are filled again and again. Workers take page indices in rising order, but no further than the
 * slot count beyond the last released page, and mark a slot once its snapshot and job are done.
 * The consumer calls page, uses the result and then calls release, page after page in order, which
 * lets the workers advance. One mutex guards the counters and the slot marks.
 */
#include "app/generation/AheadEvaluator.h"

#include "app/model/PageTemplate.h"
#include "app/model/StringTable.h"
#include "toolbox/platform/ThreadSignalStack.h"

namespace app::editor {

AheadEvaluator::AheadEvaluator(const QList<std::shared_ptr<app::model::PageTemplate>>& templates,
                               std::shared_ptr<app::model::StringTable> table, int firstRow, long long pageCount,
                               int threads, PageJob job)
    : m_templates(templates)
    , m_table(std::move(table))
    , m_firstRow(firstRow)
    , m_pageCount(pageCount)
    , m_job(std::move(job))
    , m_slots(slotCount(threads))
{
    // Threads start in the body, when all members are constructed, because a worker uses them at
    // once.
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back([this] {
            toolbox::platform::ensureThreadSignalStack();
            work();
        });
}

AheadEvaluator::~AheadEvaluator()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex, so that a worker about to sleep cannot miss it. A page already
        // being evaluated is finished before its thread joins.
        m_stop = true;
    }
    m_slotFreed.notify_all();
    m_pageDone.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

// Blocks until the page is evaluated, then returns its snapshot or rethrows the worker's
// exception. The reference holds until release(index), after which a worker may refill the slot.
const PageElementsSnapshot& AheadEvaluator::page(long long index)
{
    Slot& slot = slotOf(index);
    std::unique_lock<std::mutex> lock(m_mutex);
    m_waitingFor = index;
    m_pageDone.wait(lock, [&] { return slot.page == index; });
    m_waitingFor = -1;
    if (slot.error)
        std::rethrow_exception(slot.error);
    return slot.snapshot;
}

void AheadEvaluator::release(long long index)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        slotOf(index).page = -1;
        // With 4 slots, releasing page 0 makes this 1, so page 4 may start (4 < 1 + 4). One
        // release admits one page, hence one wake-up.
        m_released = index + 1;
    }
    m_slotFreed.notify_one();
}

void AheadEvaluator::work()
{
    const long long templateCount = m_templates.size();
    for (;;) {
        long long index = 0;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_slotFreed.wait(lock, [&] {
                return m_stop || m_next >= m_pageCount || m_next < m_released + (long long)m_slots.size();
            });
            if (m_stop || m_next >= m_pageCount)
                return;
            index = m_next++;
        }
        // The slot is this thread's alone until it is marked evaluated.
        Slot& slot = slotOf(index);
        slot.error = nullptr;
        try {
            // All templates are evaluated for a row before the next row: with 3 templates and
            // first row 10, page 7 is template 1 at row 12.
            PageElementsSnapshot::setup(slot.snapshot, m_templates[int(index % templateCount)], m_table,
                                        m_firstRow + int(index / templateCount));
            if (m_job)
                m_job(index, slot.snapshot, slotOfPage(index));
        } catch (...) {
            // An exception leaving the thread would end the program. The slot is still marked
            // below, so the consumer wakes and receives the error.
            slot.error = std::current_exception();
        }
        bool wanted = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            slot.page = index;
            wanted = m_waitingFor == index;
        }
        // Only the consumer waits for pages, and only for the one it asked for.
        if (wanted)
            m_pageDone.notify_one();
    }
}

// Evaluates every template once for the first row on the calling thread and discards the snapshot.
// A failure reaches the caller directly.
void AheadEvaluator::prepare(const QList<std::shared_ptr<app::model::PageTemplate>>& templates,
                             const std::shared_ptr<app::model::StringTable>& table, int firstRow)
{
    PageElementsSnapshot snapshot;
    for (const auto& page : templates)
        PageElementsSnapshot::setup(snapshot, page, table, firstRow);
}

} // namespace app::editor
