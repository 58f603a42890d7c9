/*
 * Turns raised errors into event values and delivers each one either to a capture of the raising
 * thread or to the registered handlers. The raise and report functions build an event and pass it
 * to the one dispatcher, which looks for an open capture first, under its lock, and calls handlers
 * if there is none. Captures form a stack per thread id, so they nest and must be closed on the
 * thread that opened them, innermost first.
 */
#include "toolbox/error/Error.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace toolbox::error {

exception::exception(const char* message, bool fatal_)
    : std::runtime_error(message ? message : "")
    , fatal(fatal_)
{
}

exception::exception(const std::string& message, bool fatal_)
    : std::runtime_error(message)
    , fatal(fatal_)
{
}

// Just the low eight bits of `flags_` are kept: 3 stays show and fatal, while 256 would become 0.
// `detail` starts empty; reportErrorEvent fills it in.
event::event(std::string text_, std::string message_, toolbox::error::location where, int flags_)
    : flags(static_cast<std::uint8_t>(flags_))
    , location(std::move(where))
    , text(std::move(text_))
    , message(std::move(message_))
{
}

std::uint64_t currentThreadId()
{
    thread_local const std::uint64_t id = static_cast<std::uint64_t>(::syscall(SYS_gettid));
    return id;
}

location errorLocation(const char* signature, std::uint64_t thread)
{
    return location{thread, signature ? signature : ""};
}

location errorLocation(const std::string& signature, std::uint64_t thread)
{
    return location{thread, signature};
}

dispatcher& dispatcher::instance()
{
    static dispatcher theDispatcher;
    return theDispatcher;
}

void dispatcher::dispatch(const event& e)
{
    std::vector<handler> toCall;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = captures.find(currentThreadId());
        if (it != captures.end() && !it->second.empty()) {
            it->second.back().push_back(e);
            return;
        }
        // A copy, so a handler may raise events of its own without holding the lock.
        toCall = handlers;
    }
    // An exception from a handler skips the handlers after it and reaches the code that raised the
    // event.
    for (const handler& h : toCall)
        h(e);
}

void dispatcher::addHandler(handler h)
{
    std::lock_guard<std::mutex> lock(mutex);
    handlers.push_back(std::move(h));
}

std::size_t dispatcher::handlerCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return handlers.size();
}

void dispatcher::beginCapture()
{
    std::lock_guard<std::mutex> lock(mutex);
    captures[currentThreadId()].emplace_back();
}

std::vector<event> dispatcher::endCapture()
{
    std::lock_guard<std::mutex> lock(mutex);
    auto it = captures.find(currentThreadId());
    if (it == captures.end() || it->second.empty())
        return {};
    // The events go to the caller alone; they are not passed on to an outer capture or to the
    // handlers.
    std::vector<event> result = std::move(it->second.back());
    it->second.pop_back();
    if (it->second.empty())
        captures.erase(it);
    return result;
}

void dispatcher::resetHandlers()
{
    std::lock_guard<std::mutex> lock(mutex);
    handlers.clear();
}

ScopedEventCapture::ScopedEventCapture()
{
    dispatcher::instance().beginCapture();
}

ScopedEventCapture::~ScopedEventCapture()
{
    // After events() the capture is already closed; a second endCapture here would pop an
    // enclosing one.
    if (open)
        dispatcher::instance().endCapture();
}

const std::vector<event>& ScopedEventCapture::events()
{
    if (open) {
        captured = dispatcher::instance().endCapture();
        open = false;
    }
    return captured;
}

event eventFromStdException(const std::exception& e, const location& where)
{
    // what() serves both as the user's text and as the log's message; the flags are 1 | 2 = 3.
    return event(e.what(), e.what(), where, show | fatal);
}

void raiseErrorEvent(const char* text, const char* message, const location& where, int flags)
{
    dispatcher::instance().dispatch(event(text ? text : "", message ? message : "", where, flags));
}

void reportErrorEvent(const std::string& text, const std::string& message, const location& where,
                      int flags, const std::string& detail)
{
    event e(text, message, where, flags);
    e.detail = detail;
    dispatcher::instance().dispatch(e);
}

void raiseStdExceptionEvent(const std::exception& e, const location& where)
{
    dispatcher::instance().dispatch(eventFromStdException(e, where));
}

} // namespace toolbox::error
