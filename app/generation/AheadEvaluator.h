#pragma once

#include "app/generation/PageElementsSnapshot.h"

#include <QList>

#include <condition_variable>
#include <exception>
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
    AheadEvaluator(const QList<std::shared_ptr<app::model::PageTemplate>>& templates,
                   std::shared_ptr<app::model::StringTable> table, int firstRow, long long pageCount, int threads);
    // Stops the threads and waits for them.
    ~AheadEvaluator();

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

    Slot& slotOf(long long index) { return m_slots[std::size_t(index % (long long)m_slots.size())]; }
    void work();

    const QList<std::shared_ptr<app::model::PageTemplate>>& m_templates;
    const std::shared_ptr<app::model::StringTable> m_table;
    const int m_firstRow;
    const long long m_pageCount;
    std::vector<Slot> m_slots;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    long long m_next = 0;
    long long m_released = 0;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

} // namespace app::editor
