/*
 * Sleeps each pace() until the bytes counted since the time line began would have played at the
 * set rate.
 */
#include "platform/RealTimePacer.h"

#include <thread>

namespace platform {

RealTimePacer::RealTimePacer(uint32_t bytes_per_second)
    : m_bytes_per_second(bytes_per_second)
{
}

void RealTimePacer::pace(size_t bytes)
{
    if (m_bytes_per_second == 0)
        return;
    if (!m_running) {
        m_running = true;
        m_start = std::chrono::steady_clock::now();
        m_bytes = 0;
    }
    m_bytes += bytes;
    // Example: 16000 bytes at 32000 bytes per second are due 500 ms after the start.
    const auto due = m_start + std::chrono::microseconds(m_bytes * 1000000 / m_bytes_per_second);
    std::this_thread::sleep_until(due);
}

}
