/*
 * Integrates a scroll offset and speed over time: drag and fling set them from the pointer, tick
 * advances the offset, decays the speed and pulls an overscrolled list back, and reveal jumps to a
 * range.
 */
#include "skin/ListScroller.h"

#include <algorithm>
#include <cmath>

namespace skin {
namespace {

// Moves value toward 0 by amount without crossing it.
double toward_zero(double value, double amount)
{
    if (value > 0.0)
        return std::max(0.0, value - amount);
    if (value < 0.0)
        return std::min(0.0, value + amount);
    return 0.0;
}

}

void ListScroller::set_view(int view_height, int list_height)
{
    m_view_height = std::max(0, view_height);
    m_list_height = std::max(0, list_height);
}

void ListScroller::set_content_height(int height) { m_content_height = std::max(0, height); }

// Content no taller than the view gives 0, so the top is the only resting offset.
double ListScroller::max_offset() const { return std::max(0, m_content_height - m_view_height); }

double ListScroller::overscroll() const
{
    if (m_offset < 0.0)
        return -m_offset;
    if (m_offset > max_offset())
        return m_offset - max_offset();
    return 0.0;
}

bool ListScroller::moving() const { return m_speed != 0.0 || (!m_stylus_down && overscroll() > 0.0); }

void ListScroller::drag(double dy)
{
    double move = -dy;
    double over = overscroll();
    if (over > 0.0) {
        // Resistance falls linearly with the pull: for a list 400 px high, 100 px past an end
        // halves each move and 200 px stops it; a list height of 0 stops it at once.
        double resistance = m_list_height > 0 ? std::max(0.0, 1.0 - 2.0 * over / m_list_height) : 0.0;
        move *= resistance;
    }
    m_offset += move;
}

void ListScroller::fling(double vy)
{
    // A release past an end gives no fling, leaving tick to return the list; a non-finite velocity
    // is dropped.
    if (overscroll() > 0.0 || !std::isfinite(vy)) {
        m_speed = 0.0;
        return;
    }
    m_speed = std::clamp(-vy, -max_fling_speed, max_fling_speed);
}

bool ListScroller::tick(double dt)
{
    if (!(dt > 0.0))
        return false;
    double before = m_offset;
    m_offset += m_speed * dt;

    // Example: speed 1000 px/s, dt 0.02 s: decay (2000 + 9) x 0.02 = 40.18, leaving 959.82; a held
    // stylus brakes five times as hard.
    double decay = (2.0 * std::fabs(m_speed) + 9.0) * dt;
    if (m_stylus_down)
        decay *= 5.0;
    m_speed = toward_zero(m_speed, decay);

    double over = overscroll();
    bool outward = (m_offset < 0.0 && m_speed < 0.0) || (m_offset > max_offset() && m_speed > 0.0);
    if (over > 0.0 && outward)
        m_speed = toward_zero(m_speed, (over + 1.0) * 50.0 * dt);

    // The return starts only once the speed is spent and the stylus is up, and stops at the end
    // without crossing it.
    if (m_speed == 0.0 && !m_stylus_down && over > 0.0) {
        double step = return_speed * dt;
        if (m_offset < 0.0)
            m_offset = std::min(0.0, m_offset + step);
        else
            m_offset = std::max(max_offset(), m_offset - step);
    }
    return m_offset != before;
}

void ListScroller::reveal(int top, int height)
{
    if (top < m_offset)
        m_offset = top;
    else if (top + height > m_offset + m_view_height)
        m_offset = top + height - m_view_height;
    m_offset = std::clamp(m_offset, 0.0, max_offset());
}

}
