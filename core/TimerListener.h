// Told when an ActiveTimer fires.
#pragma once

class ActiveTimer;

class TimerListener {
public:
    virtual ~TimerListener() = default;
    virtual void on_timer(ActiveTimer& timer) = 0;
};
