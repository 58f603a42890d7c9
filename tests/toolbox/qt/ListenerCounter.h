#pragma once

#include <QObject>

namespace listenertest {

// How often a listener emitted changed() and called its changedCallback.
struct Counter
{
    int emitted = 0;
    int callbacks = 0;
};

// Counts both ways a listener reports a change; `counter` must outlive the listener's reports.
template <typename Listener>
void count(Listener& listener, Counter& counter)
{
    QObject::connect(&listener, &Listener::changed, [&counter] { ++counter.emitted; });
    listener.changedCallback = [&counter] { ++counter.callbacks; };
}

} // namespace listenertest
