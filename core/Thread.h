// A worker thread that starts suspended, as the device's threads are created.
//
// Suspension is cooperative: resume() lets the body run (the first resume
// starts it), suspend() raises the count, and the body parks at its next call
// to wait_while_suspended() until the count is back to 0. The host cannot stop
// a thread at an arbitrary instruction, and a thread stopped while holding a
// lock would block the others anyway. The destructor joins the thread, so the
// body must return once the owner asks it to (the owner's own stop flag).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace os {

class Thread {
public:
    explicit Thread(std::function<void()> body);
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Each returns the suspend count before the call and logs
    // "Thread::resume() result=N" / "Thread::suspend() result=N".
    int32_t resume();
    int32_t suspend();
    // Called by the body: blocks while the thread is suspended.
    void wait_while_suspended();
    bool is_running() const;
    // Waits for the body to return (it must have been resumed).
    void join();

private:
    std::function<void()> m_body;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int32_t m_suspend_count { 1 };
    bool m_started { false };
    bool m_finished { false };
    std::thread m_thread;
};

}
