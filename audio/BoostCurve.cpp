/*
 * Builds a piecewise-linear curve through (0,0), (x1,y1), (x2,y2), (x3,ceiling) and (32768,32768),
 * with the knee raised by the factor.
 */
#include "audio/BoostCurve.h"

#include <algorithm>
#include <cstdlib>

namespace audio {

BoostCurve::BoostCurve(int32_t factor)
    : m_factor(std::max(factor, 1))
{
    // k = max(1, F/2): factor 2 gives y2 = 2000, factor 4 gives 1250 * 2 + 750 = 3250, and factor
    // 8 gives 5750.
    const double k = std::max(1.0, m_factor * 0.5);
    m_y2 = static_cast<int32_t>((m_x2 - m_x1) * k + m_y1);
    // A knee above the ceiling is pulled back along the same slope.
    if (m_y2 > m_ceiling) {
        m_x2 = static_cast<int32_t>(m_x1 + int64_t(m_ceiling - m_y1) * (m_x2 - m_x1) / (int64_t(m_y2) - m_y1));
        m_y2 = m_ceiling;
    }
    const int32_t c = m_x2 + (m_ceiling - m_y2) / m_factor;
    // Factor 4: c = 2000 + 26750 / 4 = 8687, which becomes x3.
    m_x3 = c < m_x2 ? m_x2 : std::min(c, m_ceiling);
}

int64_t BoostCurve::out(int32_t a) const
{
    if (a < m_x1)
        return segment(0, 0, m_x1, m_y1, a);
    if (a < m_x2)
        return segment(m_x1, m_y1, m_x2, m_y2, a);
    if (a < m_x3)
        return segment(m_x2, m_y2, m_x3, m_ceiling, a);
    return segment(m_x3, m_ceiling, 32768, 32768, a);
}

int64_t BoostCurve::gain(int32_t value) const
{
    if (value == 0)
        return 0;
    const int32_t magnitude = std::abs(value);
    // Example: v = 500 lies below x1, so out is 500 * 16384 and the gain is unity.
    return out(magnitude) / magnitude;
}

}
