// The active object behind an ActiveTimer: its request is a moment in time
// (a due tick count) that the scheduler's timer servicing completes.
#pragma once

#include "core/CActive.h"

#include <cstdint>

class ActiveTimer;
class CActiveScheduler;

class CTimer : public CActive {
public:
    CTimer(ActiveTimer& owner, CActiveScheduler& scheduler);

    uint32_t due_time() const { return m_due_time; }
    void set_due_time(uint32_t tick) { m_due_time = tick; }

protected:
    // Calls the owner's listener.
    void run() override;
    // Makes the timer due now and services the timer list, which queues it
    // at once.
    void do_cancel() override;

private:
    ActiveTimer& m_owner;
    CActiveScheduler& m_scheduler;
    uint32_t m_due_time { 0 };
};
