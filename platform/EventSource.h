// Something outside the message layer that produces messages for one thread's
// queue: the SDL event pump, the signal pipe. The queue pumps its sources
// before it blocks and wakes when a source's descriptor becomes readable.
#pragma once

namespace platform {

class EventSource {
public:
    virtual ~EventSource() = default;
    // A descriptor that becomes readable when there is work, or -1 when the
    // source can only be pumped.
    virtual int descriptor() const = 0;
    // Turns whatever is pending into posted messages; never blocks.
    virtual void pump() = 0;
};

}
