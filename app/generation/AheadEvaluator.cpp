#include "app/generation/AheadEvaluator.h"

#include "app/model/PageTemplate.h"
#include "app/model/StringTable.h"
#include "toolbox/platform/ThreadSignalStack.h"

namespace app::editor {

AheadEvaluator::AheadEvaluator(const QList<std::shared_ptr<app::model::PageTemplate>>& templates,
               std::shared_ptr<app::model::StringTable> table, int firstRow, long long pageCount, int threads)
    : m_templates(templates)
    , m_table(std::move(table))
    , m_firstRow(firstRow)
    , m_pageCount(pageCount)
    , m_slots(std::size_t(threads) * 2)
{
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { toolbox::platform::ensureThreadSignalStack(); work(); });
}

AheadEvaluator::~AheadEvaluator()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

const PageElementsSnapshot& AheadEvaluator::page(long long index)
{
    Slot& slot = slotOf(index);
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return slot.page == index; });
    if (slot.error)
        std::rethrow_exception(slot.error);
    return slot.snapshot;
}

void AheadEvaluator::release(long long index)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        slotOf(index).page = -1;
        m_released = index + 1;
    }
    m_changed.notify_all();
}

void AheadEvaluator::work()
{
    const long long templateCount = m_templates.size();
    for (;;) {
        long long index = 0;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [&] {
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
            PageElementsSnapshot::setup(slot.snapshot, m_templates[int(index % templateCount)],
                                                     m_table, m_firstRow + int(index / templateCount));
        } catch (...) {
            slot.error = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            slot.page = index;
        }
        m_changed.notify_all();
    }
}

void AheadEvaluator::prepare(const QList<std::shared_ptr<app::model::PageTemplate>>& templates,
                             const std::shared_ptr<app::model::StringTable>& table, int firstRow)
{
    PageElementsSnapshot snapshot;
    for (const auto& page : templates)
        PageElementsSnapshot::setup(snapshot, page, table, firstRow);
}

} // namespace app::editor
