/*
 * Runs the handlers of completed active objects on the thread that owns a hidden window. notify()
 * queues an object under m_lock and posts wake_up_message, and the window procedure drains the
 * queue through process_actives(). set_active() and the two removal paths keep m_active_counter
 * equal to the number of objects marked active, and the destructor requires it to be zero.
 * service_timers() moves due timers to the ready queue through notify() and re-arms the single
 * system timer for the nearest one left. cancel() relies on the object's do_cancel() bringing it
 * into the ready queue, where it is removed without running.
 */
#include "core/CActiveScheduler.h"

#include "core/CActive.h"
#include "core/CTimer.h"
#include "core/Clock.h"
#include "core/Fatal.h"
#include "platform/WindowApi.h"

#include <algorithm>

CActiveScheduler::CActiveScheduler(StringView main_window_class)
{
    // The lambda captures this, so the scheduler must outlive the window; every message to the
    // window is routed to window_procedure().
    m_window = platform::create_window(u"CActive" + String(main_window_class), String(),
        [this](platform::WindowHandle, uint32_t message, uintptr_t wparam, intptr_t lparam) {
            return window_procedure(message, wparam, lparam);
        });
}

CActiveScheduler::~CActiveScheduler()
{
    // A nonzero count means some object was set active and was neither run nor cancelled, so its
    // pointer could still sit in m_ready.
    if (m_active_counter.value() != 0)
        os::fatal_error(u"Some active objects still live while scheduler is terminating active_counter="
                + text::number(m_active_counter.value()),
            u"");
    platform::destroy_window(m_window);
}

intptr_t CActiveScheduler::window_procedure(uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    if (message == wake_up_message) {
        process_actives();
        return 0;
    }
    // Only the scheduler's own timer id is taken here; other WM_TIMER messages fall through to the
    // default procedure.
    if (message == platform::WM_TIMER && wparam == system_timer_id) {
        service_timers();
        return 0;
    }
    return platform::default_window_procedure(m_window, message, wparam, lparam);
}

void CActiveScheduler::set_active(CActive& object)
{
    // Each successful set_active() must later be balanced by exactly one decrement, in
    // process_actives() or take_from_ready_queue().
    if (object.m_active.load())
        os::fatal_error(u"Object " + text::number(object.id()) + u" is already active",
            u"CActiveScheduler::set_active()");
    object.m_active.store(true);
    m_active_counter.increment();
}

void CActiveScheduler::notify(CActive& object)
{
    if (!object.m_active.load())
        os::fatal_error(u"Active object " + text::number(object.id()) + u" is not active",
            u"CActiveScheduler::notify()");
    // One wake-up is posted for each notify(), but a single process_actives() call drains the
    // whole queue, so later wake-ups may find it empty and return at once.
    os::Locker lock(m_lock);
    m_ready.push_back(&object);
    platform::post_message(m_window, wake_up_message);
}

void CActiveScheduler::process_actives()
{
    for (;;) {
        CActive* object = nullptr;
        {
            // The lock is held only while popping, so handlers may call notify() again, and
            // objects queued during a handler are run in this same loop.
            os::Locker lock(m_lock);
            if (m_ready.empty())
                return;
            object = m_ready.front();
            m_ready.pop_front();
        }
        if (!object->m_active.load())
            os::fatal_error(u"Active object " + text::number(object->id()) + u" is not marked active",
                u"CActiveScheduler::process_actives()");
        // The flag is cleared before run(), so the handler can issue a new request with
        // set_active() from inside run().
        object->m_active.store(false);
        m_active_counter.decrement();
        object->run();
    }
}

bool CActiveScheduler::take_from_ready_queue(CActive& object)
{
    os::Locker lock(m_lock);
    // Only the first matching entry is removed.
    auto found = std::find(m_ready.begin(), m_ready.end(), &object);
    if (found == m_ready.end())
        return false;
    m_ready.erase(found);
    object.m_active.store(false);
    m_active_counter.decrement();
    return true;
}

void CActiveScheduler::cancel(CActive& object)
{
    // An idle object has no pending request, so there is nothing to withdraw.
    if (!object.m_active.load())
        return;
    object.do_cancel();
    bool took_wake_up = false;
    // When do_cancel() completes at once, as CTimer's does through service_timers(), the object is
    // already queued and the loop body never runs.
    while (!take_from_ready_queue(object)) {
        // The completion comes from another thread: wait for the wake-up that
        // its notify posts.
        platform::Message message;
        // Takes one wake-up message off the window's queue without dispatching it, so
        // process_actives() cannot run the cancelled object meanwhile; then the search is retried.
        platform::get_message(message, m_window, wake_up_message, wake_up_message);
        took_wake_up = true;
    }
    // The wake-ups taken here may have been meant for other queued objects.
    if (took_wake_up)
        platform::post_message(m_window, wake_up_message);
}

void CActiveScheduler::add_timer(CTimer& timer)
{
    // Nothing is armed here; the timer is first looked at the next time service_timers() runs.
    m_timers.push_back(&timer);
}

void CActiveScheduler::service_timers()
{
    // The system timer is stopped first and re-armed below only when timers remain.
    platform::kill_timer(m_window, system_timer_id);
    uint32_t now = os::tick_count();
    int32_t nearest = longest_wait;
    std::vector<CTimer*> due;
    std::erase_if(m_timers, [&](CTimer* timer) {
        // The unsigned difference read as signed survives the tick count wrapping: due 5 at now
        // 0xFFFFFFFE gives left 7, and due 0xFFFFFFFE at now 3 gives -5, so that timer is due.
        auto left = static_cast<int32_t>(timer->due_time() - now);
        if (left < 1) {
            due.push_back(timer);
            return true;
        }
        // nearest starts at longest_wait, so a single timer 20000000 ms away arms only a 10000000
        // ms wait.
        nearest = std::min(nearest, left);
        return false;
    });
    // Timers further away than the longest wait are looked at again after it,
    // so that they are not forgotten when no nearer one re-arms the timer.
    if (!m_timers.empty())
        platform::set_timer(m_window, system_timer_id, static_cast<uint32_t>(nearest));
    // Due timers are notified only after the list is rebuilt, and notify() makes it fatal for any
    // of them not to be active.
    for (auto* timer : due)
        notify(*timer);
}
