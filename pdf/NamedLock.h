#pragma once

#include <memory>
#include <mutex>
#include <string>

namespace pdf {

// Holds a document's mutex (IPDFDocument::mutex) for the owner's scope, under a name kept for
// diagnosis. The mutex is not recursive: a thread holding a document's named lock must not
// acquire it again.
class NamedLock
{
public:
    static void release(NamedLock* lock);
    using Owner = std::unique_ptr<NamedLock, decltype(&NamedLock::release)>;

    // Blocks until `mutex` is free, then holds it until the owner goes out of scope
    // (exceptions included).
    static Owner acquire(std::mutex& mutex, const std::string& name);

    const std::string& name() const { return m_name; }

private:
    NamedLock(std::mutex* mutex, std::string name);

    std::mutex* m_mutex;
    std::string m_name;
};

} // namespace pdf
