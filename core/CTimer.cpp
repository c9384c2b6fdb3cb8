/*
 * Timer active object whose handler forwards to the owner's listener, if it has one; cancelling
 * makes it due at once.
 */
#include "core/CTimer.h"

#include "core/ActiveTimer.h"
#include "core/CActiveScheduler.h"
#include "core/Clock.h"
#include "core/TimerListener.h"

CTimer::CTimer(ActiveTimer& owner, CActiveScheduler& scheduler)
    : m_owner(owner)
    , m_scheduler(scheduler)
{
}

void CTimer::run()
{
    if (auto* listener = m_owner.listener())
        listener->on_timer(m_owner);
}

void CTimer::do_cancel()
{
    m_due_time = os::tick_count();
    m_scheduler.service_timers();
}
