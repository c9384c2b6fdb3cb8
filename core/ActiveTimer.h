// A one-shot timer on the user-interface thread: start(seconds) calls the
// listener's on_timer once, from the message loop, after that period. A
// periodic timer is one whose listener starts it again.
//
//     class Poller : public TimerListener {
//         ActiveTimer m_timer { this };
//         void on_timer(ActiveTimer& timer) override { poll(); timer.start(0.1); }
//     };
//
// Needs the process's CActiveScheduler (made by the Application) to exist
// when the timer is constructed and until it is destroyed.
#pragma once

#include <memory>

class CActiveScheduler;
class CTimer;
class TimerListener;

class ActiveTimer {
public:
    // Fatal when there is no scheduler.
    explicit ActiveTimer(TimerListener* listener = nullptr);
    // Cancels, then deletes the timer object.
    ~ActiveTimer();
    ActiveTimer(const ActiveTimer&) = delete;
    ActiveTimer& operator=(const ActiveTimer&) = delete;

    // Fires once after seconds (rounded to the nearest millisecond; 0 or less
    // fires on the next pass of the message loop). A restart replaces the
    // pending expiry.
    void start(double seconds);
    // The listener is not called for a cancelled start.
    void cancel();
    bool is_active() const;

    TimerListener* listener() const { return m_listener; }
    void set_listener(TimerListener* listener) { m_listener = listener; }

private:
    TimerListener* m_listener;
    CActiveScheduler& m_scheduler;
    std::unique_ptr<CTimer> m_timer;
};
