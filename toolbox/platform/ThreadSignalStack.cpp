#include "toolbox/platform/ThreadSignalStack.h"

#include <algorithm>
#include <csignal>
#include <cstddef>

#include <sys/mman.h>
#include <unistd.h>

namespace toolbox::platform {

namespace {

// Room for the crash handler's frames and the unwinder it calls, above the kernel's own signal
// frame (which grows with the CPU's register state).
constexpr std::size_t minimumStackSize = 64 * 1024;

class ThreadSignalStack
{
public:
    ThreadSignalStack()
    {
        stack_t current {};
        if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0) {
            m_ready = true;
            return;
        }
        const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
        const long kernelMinimum = ::sysconf(_SC_MINSIGSTKSZ);
        std::size_t size = std::max(minimumStackSize, std::size_t(std::max(kernelMinimum, 0L)) * 4);
        size = (size + page - 1) / page * page;
        // One inaccessible page below the stack: a handler that runs out faults instead of
        // writing over whatever lies beneath.
        void* mapping = ::mmap(nullptr, size + page, PROT_READ | PROT_WRITE,
                               MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (mapping == MAP_FAILED)
            return;
        ::mprotect(mapping, page, PROT_NONE);
        stack_t stack {};
        stack.ss_sp = static_cast<char*>(mapping) + page;
        stack.ss_size = size;
        if (::sigaltstack(&stack, nullptr) != 0) {
            ::munmap(mapping, size + page);
            return;
        }
        m_mapping = mapping;
        m_length = size + page;
        m_ready = true;
    }

    ~ThreadSignalStack()
    {
        if (m_mapping == nullptr)
            return;
        stack_t off {};
        off.ss_flags = SS_DISABLE;
        // Refused while a handler runs on it; the mapping must stay then.
        if (::sigaltstack(&off, nullptr) == 0)
            ::munmap(m_mapping, m_length);
    }

    ThreadSignalStack(const ThreadSignalStack&) = delete;
    ThreadSignalStack& operator=(const ThreadSignalStack&) = delete;

    bool ready() const { return m_ready; }

private:
    void* m_mapping = nullptr;
    std::size_t m_length = 0;
    bool m_ready = false;
};

} // namespace

bool ensureThreadSignalStack()
{
    thread_local ThreadSignalStack stack;
    return stack.ready();
}

} // namespace toolbox::platform
