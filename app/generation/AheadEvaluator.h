#pragma once

#include "app/generation/PageElementsSnapshot.h"

#include <QList>

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace app::model {
class PageTemplate;
class StringTable;
} // namespace app::model

namespace app::editor {

// Evaluates the pages of a run ahead of their consumer on a few threads, each page into a
// snapshot of its own slot, and hands them over in page order: page i is row firstRow + i / T of
// template i % T (T templates). At most twice `threads` pages are evaluated and not yet
// released. An evaluation's exception is rethrown when its page is asked for. What the
// evaluation makes lazily (the templates' pages, generators, fonts) must exist before.
class AheadEvaluator
{
public:
    // Work done on the evaluating thread right after a page's evaluation: the page index, its
    // snapshot and its slot (0 to slotCount() - 1; what a job keeps per slot is its alone until
    // the page is released). Its exception is the page's.
    using PageJob = std::function<void(long long index, const PageElementsSnapshot& snapshot, std::size_t slot)>;

    AheadEvaluator(const QList<std::shared_ptr<app::model::PageTemplate>>& templates,
                   std::shared_ptr<app::model::StringTable> table, int firstRow, long long pageCount, int threads,
                   PageJob job = nullptr);
    // Stops the threads and waits for them.
    ~AheadEvaluator();

    static std::size_t slotCount(int threads) { return std::size_t(threads) * 2; }
    std::size_t slotOfPage(long long index) const { return std::size_t(index % (long long)m_slots.size()); }

    // Waits for page `index`, which is valid until it is released; pages are asked for in order.
    const PageElementsSnapshot& page(long long index);
    void release(long long index);

    // Evaluates the first row of every template on the calling thread, which makes what the
    // evaluation makes lazily.
    static void prepare(const QList<std::shared_ptr<app::model::PageTemplate>>& templates,
                        const std::shared_ptr<app::model::StringTable>& table, int firstRow);

private:
    struct Slot
    {
        app::editor::PageElementsSnapshot snapshot;
        std::exception_ptr error;
        long long page = -1; // the page the slot holds, once evaluated
    };

    Slot& slotOf(long long index) { return m_slots[slotOfPage(index)]; }
    void work();

    const QList<std::shared_ptr<app::model::PageTemplate>>& m_templates;
    const std::shared_ptr<app::model::StringTable> m_table;
    const int m_firstRow;
    const long long m_pageCount;
    const PageJob m_job;
    std::vector<Slot> m_slots;
    std::mutex m_mutex;
    // Threads wait here for a free slot: a released page frees one, so it wakes one.
    std::condition_variable m_slotFreed;
    // The consumer waits here for its page.
    std::condition_variable m_pageDone;
    long long m_next = 0;
    long long m_released = 0;
    long long m_waitingFor = -1;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

} // namespace app::editor
