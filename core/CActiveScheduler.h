// The one scheduler of the process: queues active objects whose requests have
// completed (from any thread) and runs their handlers on the user-interface
// thread, woken by message 1029 to its hidden window. It also keeps the
// waiting timers and arms one system timer of the hidden window (id 1) for
// the nearest due time.
//
// Lives with the Application, which creates it on the user-interface thread;
// everything but notify() must be called on that thread.
#pragma once

#include "core/AtomicCounter.h"
#include "core/Lock.h"
#include "core/Singleton.h"
#include "core/Text.h"
#include "platform/WindowMessages.h"

#include <cstdint>
#include <deque>
#include <vector>

class CActive;
class CTimer;

class CActiveScheduler : public os::Singleton<CActiveScheduler> {
public:
    static constexpr uint32_t wake_up_message = platform::WM_USER + 5; // 1029
    static constexpr uintptr_t system_timer_id = 1;
    // The longest wait armed at once; longer timers are looked at again then.
    static constexpr int32_t longest_wait = 10000000;

    // Registers the hidden window's class "CActive" + main_window_class and
    // creates the window at once.
    explicit CActiveScheduler(StringView main_window_class);
    // Fatal when active objects still live.
    ~CActiveScheduler();

    // Marks an object active as it issues a request. Fatal when it already is.
    void set_active(CActive& object);
    // The object's request has completed; any thread. Fatal when not active.
    void notify(CActive& object);
    // Runs the handlers of every queued object, including ones queued meanwhile.
    void process_actives();
    // Withdraws an active object's request and waits for its completion; the
    // handler does not run. Nothing happens for an idle object.
    void cancel(CActive& object);

    // Timers (used by CTimer and ActiveTimer).
    void add_timer(CTimer& timer);
    void service_timers();

    int32_t active_count() const { return m_active_counter.value(); }
    platform::WindowHandle window() const { return m_window; }

private:
    intptr_t window_procedure(uint32_t message, uintptr_t wparam, intptr_t lparam);
    bool take_from_ready_queue(CActive& object);

    os::Lock m_lock;
    os::AtomicCounter m_active_counter;
    std::deque<CActive*> m_ready;
    std::vector<CTimer*> m_timers;
    platform::WindowHandle m_window { 0 };
};
