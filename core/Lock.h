// A critical section: a lock the same thread may take again, as the device's
// critical sections allow. Use with std::lock_guard or os::Locker.
#pragma once

#include <mutex>

namespace os {

class Lock {
public:
    void enter() { m_mutex.lock(); }
    void leave() { m_mutex.unlock(); }
    // BasicLockable, for std::lock_guard and std::condition_variable_any.
    void lock() { enter(); }
    void unlock() { leave(); }

private:
    std::recursive_mutex m_mutex;
};

using Locker = std::lock_guard<Lock>;

}
