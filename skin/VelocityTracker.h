// Pointer velocity from recent samples: samples older than 250 ms before the
// newest are forgotten; over a span shorter than 50 ms the velocity is 0
// (too little to judge), otherwise it is the distance from the oldest kept
// sample to the newest per second.
#pragma once

#include "skin/Geometry.h"

#include <cstdint>
#include <deque>

namespace skin {

struct Velocity {
    double x { 0.0 };
    double y { 0.0 };
};

class VelocityTracker {
public:
    static constexpr int64_t window_ms = 250;
    static constexpr int64_t shortest_span_ms = 50;

    void clear() { m_samples.clear(); }
    // Time in milliseconds; a sample older than the newest one is taken as
    // simultaneous with it (a clock that stepped back must not give a
    // negative span).
    void add(Point point, int64_t time_ms);
    Velocity velocity() const;
    bool empty() const { return m_samples.empty(); }

private:
    struct Sample {
        Point point;
        int64_t time;
    };
    std::deque<Sample> m_samples;
};

}
