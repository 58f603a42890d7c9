#pragma once

#include <mutex>

namespace BarcodesLib {

// A non-recursive mutex. The process-wide one (getGlobalMutex) serialises every libzint call.
class Mutex
{
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock();
    void Unlock();

private:
    std::mutex m_mutex;
};

// Holds a Mutex for its own lifetime, so that every path out of a scope unlocks.
class MutexLocker
{
public:
    explicit MutexLocker(Mutex* mutex);
    ~MutexLocker();
    MutexLocker(const MutexLocker&) = delete;
    MutexLocker& operator=(const MutexLocker&) = delete;

private:
    Mutex* m_mutex;
};

// The one process-wide encoding lock: created on the first call (thread-safely), never destroyed.
// Held from the creation of a libzint symbol to its deletion; not recursive, so nothing that runs
// under it may encode again.
Mutex* getGlobalMutex();

} // namespace BarcodesLib
