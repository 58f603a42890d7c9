#include "pdf/NamedLock.h"

namespace pdf {

NamedLock::NamedLock(std::mutex* mutex, std::string name) : m_mutex(mutex), m_name(std::move(name))
{
}

NamedLock::Owner NamedLock::acquire(std::mutex& mutex, const std::string& name)
{
    // The name is copied before waiting, so a failed allocation never leaves the mutex locked.
    auto* lock = new NamedLock(&mutex, name);
    try {
        mutex.lock();
    } catch (...) {
        delete lock;
        throw;
    }
    return Owner(lock, &NamedLock::release);
}

void NamedLock::release(NamedLock* lock)
{
    if (!lock)
        return;
    lock->m_mutex->unlock();
    delete lock;
}

} // namespace pdf
