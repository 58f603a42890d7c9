#pragma once

#include <QThread>

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>

#if defined(__SANITIZE_THREAD__)
#define STUBCRAFT_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define STUBCRAFT_THREAD_SANITIZER 1
#endif
#endif

// ThreadSanitizer's runtime needs far more stack than the small stacks these tests give a
// thread, and reports false races when it runs out; the tests still run in every other build.
#ifdef STUBCRAFT_THREAD_SANITIZER
#define SKIP_SMALL_STACK_UNDER_THREAD_SANITIZER()                                                  \
    GTEST_SKIP() << "ThreadSanitizer needs more than the small stack this test runs on"
#else
#define SKIP_SMALL_STACK_UNDER_THREAD_SANITIZER() (void)0
#endif

namespace pdftest {

constexpr unsigned kSmallStackBytes = 512 * 1024;

// Runs `work` on a thread with a 512 KiB stack; returns "error: " and the message of what it
// threw, or an empty text.
inline std::string onSmallStack(const std::function<void()>& work)
{
    std::string error;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work();
        } catch (const std::exception& e) {
            error = std::string("error: ") + e.what();
        }
    }));
    thread->setStackSize(kSmallStackBytes);
    thread->start();
    thread->wait();
    return error;
}

} // namespace pdftest
