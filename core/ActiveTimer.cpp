#include "core/ActiveTimer.h"

#include "core/CActiveScheduler.h"
#include "core/CTimer.h"
#include "core/Clock.h"
#include "core/Fatal.h"

#include <cstdint>
#include <limits>

namespace {

CActiveScheduler& the_scheduler()
{
    auto* scheduler = CActiveScheduler::instance();
    if (!scheduler)
        os::fatal_error(u"No active scheduler", u"ActiveTimer::ActiveTimer()");
    return *scheduler;
}

// Seconds to whole milliseconds, rounded to the nearest. Kept within what a
// signed tick difference can tell apart from "already due", so that a very
// long period does not wrap into one that fires at once.
uint32_t period_ms(double seconds)
{
    constexpr double longest = std::numeric_limits<int32_t>::max();
    double milliseconds = seconds * 1000.0 + 0.5;
    if (!(milliseconds > 0))
        return 0;
    return static_cast<uint32_t>(milliseconds < longest ? milliseconds : longest);
}

}

ActiveTimer::ActiveTimer(TimerListener* listener)
    : m_listener(listener)
    , m_scheduler(the_scheduler())
    , m_timer(std::make_unique<CTimer>(*this, m_scheduler))
{
}

ActiveTimer::~ActiveTimer()
{
    cancel();
}

void ActiveTimer::start(double seconds)
{
    cancel();
    m_timer->set_due_time(os::tick_count() + period_ms(seconds));
    m_scheduler.set_active(*m_timer);
    m_scheduler.add_timer(*m_timer);
    m_scheduler.service_timers();
}

void ActiveTimer::cancel()
{
    m_scheduler.cancel(*m_timer);
}

bool ActiveTimer::is_active() const
{
    return m_timer->is_active();
}
