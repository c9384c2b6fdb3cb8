/*
 * Implements the suspend count of os::Thread around one mutex and condition variable. resume()
 * lowers the count and launches the std::thread the first time it reaches zero, suspend() raises
 * it, and the body blocks in wait_while_suspended() until it is zero again.
 */
#include "core/Thread.h"

#include "core/Log.h"

namespace os {

Thread::Thread(std::function<void()> body)
    : m_body(std::move(body))
{
}

Thread::~Thread()
{
    {
        std::lock_guard lock(m_mutex);
        // Zeroing the count and notifying wakes a body that is parked in wait_while_suspended(),
        // so it can see its stop flag and return before the join.
        m_suspend_count = 0;
    }
    m_changed.notify_all();
    join();
}

int32_t Thread::resume()
{
    int32_t previous;
    bool start = false;
    {
        std::lock_guard lock(m_mutex);
        previous = m_suspend_count;
        if (m_suspend_count > 0)
            --m_suspend_count;
        if (m_suspend_count == 0 && !m_started) {
            m_started = true;
            start = true;
        }
    }
    get_log() << "Thread::resume() result=" << previous << "\n";
    if (start) {
        // The thread is launched outside the lock; m_started, set under the lock, keeps it from
        // being started twice.
        m_thread = std::thread([this] {
            m_body();
            std::lock_guard lock(m_mutex);
            m_finished = true;
        });
    }
    m_changed.notify_all();
    return previous;
}

int32_t Thread::suspend()
{
    int32_t previous;
    {
        std::lock_guard lock(m_mutex);
        previous = m_suspend_count++;
    }
    get_log() << "Thread::suspend() result=" << previous << "\n";
    return previous;
}

void Thread::wait_while_suspended()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_suspend_count == 0; });
}

bool Thread::is_running() const
{
    std::lock_guard lock(m_mutex);
    return m_started && !m_finished;
}

void Thread::join()
{
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

}
