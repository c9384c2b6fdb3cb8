#include "audio/HalfWavePass.h"

#include <algorithm>

namespace audio {

namespace {

inline int32_t magnitude(int32_t sample)
{
    return sample < 0 ? -sample : sample;
}

// A zero crossing lies between a and b (or one of them is 0).
inline bool crosses(int32_t a, int32_t b)
{
    return a * b <= 0;
}

// Gains above unity can push a sample far from its own peak past full scale;
// saturate rather than wrap around into a loud click.
inline int16_t saturate(int64_t value)
{
    return static_cast<int16_t>(std::clamp<int64_t>(value, -32768, 32767));
}

}

int32_t HalfWavePass::run(int16_t* s, int32_t n, int32_t window, int32_t sample_rate, const BoostCurve& curve,
    int32_t& previous_peak)
{
    const int32_t last = n - window;
    if (last <= 0)
        return 0;
    find_larger_neighbours(s, n);

    int32_t i = 0;
    int32_t first = 0; // start of the stretch not yet scaled
    int32_t pv = previous_peak;
    int32_t scaled_end = 0;
    bool found = false;
    int32_t fallback_end = 0;
    int32_t fallback_peak = 0;
    int32_t fallback_radius = -1;

    while (i < last) {
        int32_t j = i + 1;
        while (j < n && !crosses(s[j - 1], s[j]))
            ++j;
        if (j >= n)
            break;

        const int32_t stop = std::min(j, last);
        int32_t p = i;
        for (int32_t k = i + 1; k < stop; ++k)
            if (magnitude(s[k]) > magnitude(s[p]))
                p = k;
        const int32_t peak = s[p];

        const int32_t radius = dominated_radius(p, first, n, window);
        if (radius >= fallback_radius) {
            fallback_radius = radius;
            fallback_end = j;
            fallback_peak = peak;
        }
        if (radius < window - 1) {
            i = j;
            continue;
        }

        found = true;
        const Gains gains { curve.gain(pv), curve.gain(peak) };
        if (j >= n - 1)
            j = n;
        if (magnitude(pv) < magnitude(peak))
            scale_rising(s, first, i, j, magnitude(pv), gains);
        else
            scale_falling(s, first, i, j, magnitude(peak), gains);
        pv = peak;
        scaled_end = j;
        first = j;
        i = j;
    }

    if (found) {
        previous_peak = pv;
        return scaled_end;
    }
    if (n <= sample_rate)
        return 0;
    // Over a second without a dominant peak: let the samples up to the most
    // dominant half-wave through as they are, so the carry cannot grow.
    if (fallback_end == 0)
        return n;
    if (magnitude(fallback_peak) > magnitude(previous_peak))
        previous_peak = fallback_peak;
    return fallback_end;
}

void HalfWavePass::find_larger_neighbours(const int16_t* s, int32_t n)
{
    m_larger_left.resize(n);
    m_larger_right.resize(n);
    m_stack.clear();
    for (int32_t k = 0; k < n; ++k) {
        const int32_t m = magnitude(s[k]);
        while (!m_stack.empty() && magnitude(s[m_stack.back()]) <= m)
            m_stack.pop_back();
        m_larger_left[k] = m_stack.empty() ? -1 : m_stack.back();
        m_stack.push_back(k);
    }
    m_stack.clear();
    for (int32_t k = n - 1; k >= 0; --k) {
        const int32_t m = magnitude(s[k]);
        while (!m_stack.empty() && magnitude(s[m_stack.back()]) <= m)
            m_stack.pop_back();
        m_larger_right[k] = m_stack.empty() ? n : m_stack.back();
        m_stack.push_back(k);
    }
}

int32_t HalfWavePass::dominated_radius(int32_t p, int32_t first, int32_t n, int32_t window) const
{
    const int32_t left = m_larger_left[p] >= first ? p - m_larger_left[p] - 1 : window - 1;
    const int32_t right = m_larger_right[p] < n ? m_larger_right[p] - p - 1 : window - 1;
    return std::min({ left, right, window - 1 });
}

void HalfWavePass::scale_rising(int16_t* s, int32_t first, int32_t half_wave, int32_t end,
    int32_t previous_magnitude, Gains gains)
{
    // The ramp ends at the last zero crossing before the signal first rises
    // above the previous peak; from there on the new peak's gain holds.
    int32_t c = half_wave;
    for (int32_t k = first + 1; k < half_wave; ++k) {
        if (crosses(s[k], s[k - 1]))
            c = k;
        if (magnitude(s[k]) > previous_magnitude)
            break;
    }
    scale_ramp(s, first, c, gains);
    scale_constant(s, c, end, gains.next);
}

void HalfWavePass::scale_falling(int16_t* s, int32_t first, int32_t half_wave, int32_t end,
    int32_t peak_magnitude, Gains gains)
{
    // The ramp starts at the farthest zero crossing back from this half-wave
    // that is reached through samples no louder than the new peak.
    int32_t u = first;
    for (int32_t k = half_wave - 1; k > first && magnitude(s[k]) <= peak_magnitude; --k)
        if (crosses(s[k - 1], s[k]))
            u = k;
    scale_constant(s, first, u, gains.previous);
    scale_ramp(s, u, half_wave, gains);
    scale_constant(s, half_wave, end, gains.next);
}

void HalfWavePass::scale_constant(int16_t* s, int32_t from, int32_t to, int64_t gain)
{
    for (int32_t k = from; k < to; ++k)
        s[k] = saturate(s[k] * gain / BoostCurve::unity);
}

void HalfWavePass::scale_ramp(int16_t* s, int32_t from, int32_t to, Gains gains)
{
    const int64_t n = to - from;
    if (n <= 0)
        return;
    const int64_t divisor = n * BoostCurve::unity;
    for (int64_t t = 0; t < n; ++t) {
        const int64_t gain_times_n = gains.previous * (n - t) + gains.next * t;
        s[from + t] = saturate(s[from + t] * gain_times_n / divisor);
    }
}

}
