// Something outside the message layer that produces messages for one thread's
// queue: the SDL event pump, the signal pipe. The queue pumps its sources
// before it blocks and wakes when a source's descriptor becomes readable.
#pragma once

namespace platform {

class EventSource {
public:
    // A waiting queue pumps the sources without a descriptor at least this
    // often (milliseconds), well within a frame.
    static constexpr int pump_period_ms = 10;

    virtual ~EventSource() = default;
    // A descriptor that becomes readable when there is work, or -1 when the
    // source can only be pumped (then it is pumped every pump_period_ms).
    virtual int descriptor() const = 0;
    // Turns whatever is pending into posted messages; never blocks.
    virtual void pump() = 0;
};

}
