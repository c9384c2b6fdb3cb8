/*
 * Keeps time-ordered pointer samples within a trailing window and derives the velocity from the
 * oldest and newest of them.
 */
#include "skin/VelocityTracker.h"

namespace skin {

void VelocityTracker::add(Point point, int64_t time_ms)
{
    if (!m_samples.empty() && time_ms < m_samples.back().time)
        time_ms = m_samples.back().time;
    m_samples.push_back({ point, time_ms });
    // The sample just added always stays, since its own age is 0.
    while (time_ms - m_samples.front().time > window_ms)
        m_samples.pop_front();
}

Velocity VelocityTracker::velocity() const
{
    if (m_samples.size() < 2)
        return {};
    const Sample& first = m_samples.front();
    const Sample& last = m_samples.back();
    int64_t span = last.time - first.time;
    if (span < shortest_span_ms)
        return {};
    // E.g. a move of 60 px up over 100 ms gives a y velocity of -600 px/s.
    return { (last.point.x - first.point.x) * 1000.0 / static_cast<double>(span),
        (last.point.y - first.point.y) * 1000.0 / static_cast<double>(span) };
}

}
