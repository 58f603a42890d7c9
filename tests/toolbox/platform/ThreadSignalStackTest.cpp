#include "toolbox/platform/ThreadSignalStack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define SKIP_UNDER_ADDRESS_SANITIZER() GTEST_SKIP() << "the sanitizer gives every thread its own signal stack"
#else
#define SKIP_UNDER_ADDRESS_SANITIZER() (void)0
#endif

namespace {

stack_t currentStack()
{
    stack_t stack {};
    ::sigaltstack(nullptr, &stack);
    return stack;
}

int mappingCount()
{
    std::ifstream maps("/proc/self/maps");
    return int(std::count(std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>(), '\n'));
}

} // namespace

// A new thread starts without an alternate stack; the call gives it one of its own, and a second
// call keeps it.
TEST(ThreadSignalStack, EachThreadGetsItsOwnStack)
{
    SKIP_UNDER_ADDRESS_SANITIZER();
    std::vector<void*> stacks(3, nullptr);
    std::atomic<int> ready {0};
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < stacks.size(); ++i) {
        threads.emplace_back([&, i] {
            EXPECT_NE(currentStack().ss_flags & SS_DISABLE, 0);
            EXPECT_TRUE(toolbox::platform::ensureThreadSignalStack());
            const stack_t first = currentStack();
            EXPECT_EQ(first.ss_flags & SS_DISABLE, 0);
            EXPECT_GE(first.ss_size, std::size_t(64 * 1024));
            EXPECT_TRUE(toolbox::platform::ensureThreadSignalStack());
            EXPECT_EQ(currentStack().ss_sp, first.ss_sp);
            stacks[i] = first.ss_sp;
            // All alive at once, so no stack can be another's reused.
            ++ready;
            while (ready.load() < int(stacks.size()))
                std::this_thread::yield();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(std::set<void*>(stacks.begin(), stacks.end()).size(), stacks.size());
}

// A freed address may be mapped again at once, so the release shows as mappings that do not
// grow with the threads that came and went, compared with threads that made no stack (the
// runtime may keep some per thread).
TEST(ThreadSignalStack, StackIsReleasedWhenTheThreadEnds)
{
    SKIP_UNDER_ADDRESS_SANITIZER();
    const auto growth = [](bool withStack) {
        const auto run = [withStack] {
            std::thread([withStack] {
                if (withStack)
                    toolbox::platform::ensureThreadSignalStack();
            }).join();
        };
        run();
        const int before = mappingCount();
        for (int i = 0; i < 64; ++i)
            run();
        return mappingCount() - before;
    };
    const int without = growth(false);
    EXPECT_LT(growth(true) - without, 32);
}

// A stack the thread already has is left in place.
TEST(ThreadSignalStack, KeepsAStackSetBefore)
{
    SKIP_UNDER_ADDRESS_SANITIZER();
    std::thread([] {
        static char own[64 * 1024];
        stack_t stack {};
        stack.ss_sp = own;
        stack.ss_size = sizeof own;
        ASSERT_EQ(::sigaltstack(&stack, nullptr), 0);
        EXPECT_TRUE(toolbox::platform::ensureThreadSignalStack());
        EXPECT_EQ(currentStack().ss_sp, static_cast<void*>(own));
        stack_t off {};
        off.ss_flags = SS_DISABLE;
        ::sigaltstack(&off, nullptr);
    }).join();
}
