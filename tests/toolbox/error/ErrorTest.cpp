/*
 * Tests how exceptions become error events and how the process-wide dispatcher delivers them to
 * handlers or to a capture object. A capture takes events in place of the handlers while it
 * exists, and captures nest. Because the dispatcher is shared by the whole test program, tests
 * that add handlers reset it before and after. The last tests cover handlers running concurrently
 * and thread ids.
 */
#include "toolbox/error/Error.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace toolbox::error;

namespace {

// Runs the three barrier clauses in their order and returns the event the barrier raised.
template <typename Throw>
event catchAtBarrier(Throw thrower, int flagsForOwnException)
{
    // Must exist before the throw, so that the event raised in a catch clause lands here and not
    // with the handlers.
    ScopedEventCapture capture;
    try {
        thrower();
    } catch (const toolbox::error::exception& e) {
        // This clause has to precede the std::exception one: the library's exception derives from
        // it and would otherwise be caught there, losing the caller's flags.
        raiseErrorEvent(e.what(), e.what(), TOOLBOX_ERROR_LOCATION, flagsForOwnException);
    } catch (const std::exception& e) {
        raiseStdExceptionEvent(e, TOOLBOX_ERROR_LOCATION);
    } catch (...) {
        raiseErrorEvent("Unknown fatal error", "An uncaught exception", TOOLBOX_ERROR_LOCATION, 3);
    }
    const auto& events = capture.events();
    EXPECT_EQ(events.size(), 1u);
    // EXPECT_EQ does not stop the function, so an empty list is still possible here and front() on
    // it would be undefined.
    return events.empty() ? event("", "", {}, 0) : events.front();
}

} // namespace

TEST(ErrorBarrier, EachExceptionKindGivesItsEvent)
{
    struct Case {
        const char* name;
        std::function<void()> thrower;
        int ownFlags;
        int flags;
        const char* text;
        const char* message;
    };
    // ownFlags reaches the event only for the library's own exception. The last two rows pass 1
    // yet expect 3, the value fixed for foreign exceptions.
    const std::vector<Case> cases = {
        {"own, not fatal", [] { throw toolbox::error::exception("bad page", false); }, 1, 1, "bad page", "bad page"},
        {"own, fatal", [] { throw toolbox::error::exception("broken", true); }, 2, 2, "broken", "broken"},
        {"std", [] { throw std::runtime_error("disk full"); }, 1, 3, "disk full", "disk full"},
        {"other", [] { throw 42; }, 1, 3, "Unknown fatal error", "An uncaught exception"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const event e = catchAtBarrier(c.thrower, c.ownFlags);
        EXPECT_EQ(e.flags, c.flags);
        EXPECT_EQ(e.text, c.text);
        EXPECT_EQ(e.message, c.message);
        EXPECT_EQ(e.location.thread, currentThreadId());
        // A substring search, because the recorded name of a template function may carry its
        // signature and arguments.
        EXPECT_NE(e.location.function.find("catchAtBarrier"), std::string::npos) << e.location.function;
    }
}

TEST(ErrorException, KeepsMessageAndFatalFlag)
{
    const toolbox::error::exception e("message", true);
    EXPECT_STREQ(e.what(), "message");
    EXPECT_TRUE(e.fatal);
    // Read through the base class to show that what() is overridden and a plain std::exception
    // handler sees the same text.
    const std::exception& asStd = e;
    EXPECT_STREQ(asStd.what(), "message");
}

TEST(ErrorDispatcher, HandlersRunInOrderAndCapturesNest)
{
    dispatcher& d = dispatcher::instance();
    // Handlers left by an earlier test would run too, and might refer to locals that are gone.
    d.resetHandlers();
    std::vector<std::string> calls;
    d.addHandler([&](const event& e) { calls.push_back("trace:" + e.message); });
    d.addHandler([&](const event& e) { calls.push_back("text:" + e.text); });

    raiseErrorEvent("t1", "m1", TOOLBOX_ERROR_LOCATION, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"trace:m1", "text:t1"}));

    {
        ScopedEventCapture outer;
        raiseErrorEvent("a", "a", TOOLBOX_ERROR_LOCATION, 8);
        {
            ScopedEventCapture inner;
            // Uses reportErrorEvent() where the other calls use raiseErrorEvent(), so both entry
            // points are shown to respect a capture.
            reportErrorEvent("b", "b", TOOLBOX_ERROR_LOCATION, 9);
            ASSERT_EQ(inner.events().size(), 1u);
            EXPECT_EQ(inner.events()[0].text, "b");
            EXPECT_EQ(inner.events()[0].flags, 9);
        }
        // The inner capture has ended, and its event was not passed on: outer still holds just
        // "a".
        ASSERT_EQ(outer.events().size(), 1u);
        EXPECT_EQ(outer.events()[0].text, "a");
    }
    EXPECT_EQ(calls.size(), 2u) << "captured events must not reach the handlers";
    // The handlers hold references to the local vector, so they must be removed before it goes out
    // of scope.
    d.resetHandlers();
}

// An error raised while nobody listens is dropped: it is not kept and shown to the first handler
// that comes later.
TEST(ErrorDispatcher, EventWithoutHandlersIsDropped)
{
    dispatcher& d = dispatcher::instance();
    d.resetHandlers();
    EXPECT_NO_THROW(raiseErrorEvent("nobody listens", "x", TOOLBOX_ERROR_LOCATION, 3));
    std::vector<std::string> shown;
    d.addHandler([&](const event& e) { shown.push_back(e.text); });
    raiseErrorEvent("listened to", "y", TOOLBOX_ERROR_LOCATION, 3);
    EXPECT_EQ(shown, std::vector<std::string>{"listened to"});
    d.resetHandlers();
}

TEST(ErrorDispatcher, HandlersOfTwoThreadsRunAtTheSameTime)
{
    dispatcher& d = dispatcher::instance();
    d.resetHandlers();
    std::atomic<int> inside{0};
    std::atomic<int> seenTogether{0};
    d.addHandler([&](const event&) {
        ++inside;
        // Each handler waits until the other thread is inside too; with the lock held this hangs
        // (for 10 s, however slowly a busy machine starts the other thread).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (inside.load() < 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The counter is not decremented, so when the handlers overlap both see 2. If they ran one
        // after the other, the first would time out at 1 and only the second would see 2, leaving
        // seenTogether at 1.
        if (inside.load() == 2)
            ++seenTogether;
    });
    std::thread a([] { raiseErrorEvent("a", "a", TOOLBOX_ERROR_LOCATION, 1); });
    std::thread b([] { raiseErrorEvent("b", "b", TOOLBOX_ERROR_LOCATION, 1); });
    a.join();
    b.join();
    EXPECT_EQ(seenTogether.load(), 2);
    d.resetHandlers();
}

TEST(ErrorLocation, ThreadIdsDifferBetweenThreadsAndStayStable)
{
    const auto mine = currentThreadId();
    EXPECT_EQ(mine, currentThreadId());
    // Starts at 0, so the check below also establishes that a real thread id is not 0.
    std::uint64_t other = 0;
    std::thread t([&] { other = currentThreadId(); });
    // join() makes the write to other visible here; reading it earlier would be a data race.
    t.join();
    EXPECT_NE(other, 0u);
    EXPECT_NE(other, mine);
}
