#include "barcodes/Mutex.h"

namespace BarcodesLib {

void Mutex::Lock()
{
    m_mutex.lock();
}

void Mutex::Unlock()
{
    m_mutex.unlock();
}

MutexLocker::MutexLocker(Mutex* mutex)
    : m_mutex(mutex)
{
    m_mutex->Lock();
}

MutexLocker::~MutexLocker()
{
    m_mutex->Unlock();
}

Mutex* getGlobalMutex()
{
    // Leaked on purpose: encodes on other threads may still run while statics are destroyed.
    static Mutex* const mutex = new Mutex;
    return mutex;
}

} // namespace BarcodesLib
