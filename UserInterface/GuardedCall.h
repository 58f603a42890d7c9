#pragma once

#include "toolbox/error/Error.h"

#include <exception>
#include <string>

namespace declarative {

// Runs `body` for QML: whatever it throws becomes one event shown to the user, and `fallback`
// is answered instead, so that no exception reaches the engine.
template <typename T, typename Body>
T guardedCall(const char* signature, T fallback, Body&& body)
{
    std::string text;
    try {
        return body();
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {
        text = "Unknown error";
    }
    toolbox::error::reportErrorEvent(
        text, text, toolbox::error::errorLocation(signature, toolbox::error::currentThreadId()),
        toolbox::error::show);
    return fallback;
}

// guardedCall for a body that answers nothing.
template <typename Body>
void guardedVoid(const char* signature, Body&& body)
{
    guardedCall(signature, true, [&] {
        body();
        return true;
    });
}

} // namespace declarative
