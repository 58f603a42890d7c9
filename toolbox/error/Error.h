#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace toolbox::error {

// The program's own exception. `fatal` asks the barrier that catches it to end the run.
class exception : public std::runtime_error
{
public:
    explicit exception(const char* message, bool fatal = false);
    explicit exception(const std::string& message, bool fatal = false);

    bool fatal = false;
};

// Bits of event::flags.
enum eEventFlag : std::uint8_t {
    show = 1,          // tell the user
    fatal = 2,         // end the run
    exitHeadless = 4,  // end a run without user interface
    warning = 8,       // log as a warning, no dialog of its own
};

// Where an event was raised.
struct location
{
    std::uint64_t thread = 0;  // the kernel's id of the raising thread (gettid)
    std::string function;      // the raiser's __PRETTY_FUNCTION__
};

struct event
{
    event(std::string text, std::string message, location where, int flags);

    std::uint8_t flags = 0;
    toolbox::error::location location;
    std::string text;     // for the user
    std::string message;  // for the log's trace line
    std::string detail;   // the cause, for the user: shown under the text; may be empty
};

// The calling thread's id; the same value on every call from one thread.
std::uint64_t currentThreadId();

location errorLocation(const char* signature, std::uint64_t thread);
location errorLocation(const std::string& signature, std::uint64_t thread);

// Hands each event to the registered handlers, in registration order, on the raising thread.
// Handlers run outside the dispatcher's lock, so two threads may run handlers at once.
class dispatcher
{
public:
    using handler = std::function<void(const event&)>;

    static dispatcher& instance();

    void dispatch(const event& e);

    // Start-up registers its handlers before any other thread raises events.
    void addHandler(handler h);
    std::size_t handlerCount() const;

    // While the calling thread has an open capture, its events go to the innermost capture
    // instead of the handlers. endCapture returns what was captured.
    void beginCapture();
    std::vector<event> endCapture();

    // Tests only: forget every handler.
    void resetHandlers();

private:
    dispatcher() = default;

    std::vector<handler> handlers;
    std::map<std::uint64_t, std::vector<std::vector<event>>> captures;
    mutable std::mutex mutex;
};

// Collects the events the calling thread raises while it lives (tests, scoped checks).
class ScopedEventCapture
{
public:
    ScopedEventCapture();
    ~ScopedEventCapture();
    ScopedEventCapture(const ScopedEventCapture&) = delete;
    ScopedEventCapture& operator=(const ScopedEventCapture&) = delete;

    // Ends the capture and returns its events; later calls return the same list.
    const std::vector<event>& events();

private:
    bool open = true;
    std::vector<event> captured;
};

event eventFromStdException(const std::exception& e, const location& where);

void raiseErrorEvent(const char* text, const char* message, const location& where, int flags);
void reportErrorEvent(const std::string& text, const std::string& message, const location& where,
                      int flags, const std::string& detail = {});
void raiseStdExceptionEvent(const std::exception& e, const location& where);

} // namespace toolbox::error

// The location of the calling function on the calling thread.
#define TOOLBOX_ERROR_LOCATION \
    ::toolbox::error::errorLocation(__PRETTY_FUNCTION__, ::toolbox::error::currentThreadId())
