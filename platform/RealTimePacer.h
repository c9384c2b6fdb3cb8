// Holds a stream of audio bytes to real time: pace(n) returns once the
// audio up to and including those n bytes would have been heard (or
// recorded) since the pacer was (re)started.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace platform {

class RealTimePacer {
public:
    // bytes_per_second 0 never waits.
    explicit RealTimePacer(uint32_t bytes_per_second);
    void pace(size_t bytes);
    // The next pace() starts a new time line (after a pause).
    void restart() { m_running = false; }

private:
    uint32_t m_bytes_per_second;
    bool m_running { false };
    std::chrono::steady_clock::time_point m_start;
    uint64_t m_bytes { 0 };
};

}
