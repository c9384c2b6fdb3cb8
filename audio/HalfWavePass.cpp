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
    index_magnitudes(s, n);

    int32_t i = 0;
    int32_t first = 0; // start of the stretch not yet scaled
    int32_t pv = previous_peak;
    int32_t scaled_end = 0;
    bool found = false;
    int32_t earlier_peak = -1; // the previous half-wave's peak index

    HalfWave wave;
    while (i < last && next_half_wave(s, n, last, i, wave)) {
        const bool dominant = is_dominant(wave, first, n, window, earlier_peak);
        earlier_peak = wave.peak;
        if (!dominant) {
            i = wave.end;
            continue;
        }

        found = true;
        const int32_t peak = s[wave.peak];
        const Gains gains { curve.gain(pv), curve.gain(peak) };
        const int32_t j = wave.end >= n - 1 ? n : wave.end;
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
    // Nothing was scaled, so the half-waves are walked again as they were.
    int32_t fallback_end = 0;
    int32_t fallback_peak = 0;
    int32_t fallback_radius = -1;
    for (i = 0; i < last && next_half_wave(s, n, last, i, wave); i = wave.end) {
        const int32_t radius = dominated_radius(wave.peak, wave.begin, std::min(wave.end, last), 0, n, window);
        // The later half-wave wins on equal radius.
        if (radius >= fallback_radius) {
            fallback_radius = radius;
            fallback_end = wave.end;
            fallback_peak = s[wave.peak];
        }
    }
    if (fallback_end == 0)
        return n;
    if (magnitude(fallback_peak) > magnitude(previous_peak))
        previous_peak = fallback_peak;
    return fallback_end;
}

bool HalfWavePass::next_half_wave(const int16_t* s, int32_t n, int32_t last, int32_t i, HalfWave& wave) const
{
    // The half-wave ends at the first zero crossing after i; its peak is the
    // first of its largest samples before last.
    const uint16_t* m = m_magnitudes.data();
    int32_t p = i;
    uint16_t top = m[i];
    int32_t j = i + 1;
    for (const int32_t tracked = std::min(n, last); j < tracked; ++j) {
        if (crosses(s[j - 1], s[j])) {
            wave = { i, j, p };
            return true;
        }
        if (m[j] > top) {
            top = m[j];
            p = j;
        }
    }
    for (; j < n; ++j) {
        if (crosses(s[j - 1], s[j])) {
            wave = { i, j, p };
            return true;
        }
    }
    return false;
}

bool HalfWavePass::is_dominant(const HalfWave& wave, int32_t first, int32_t n, int32_t window, int32_t earlier_peak) const
{
    const int32_t p = wave.peak;
    const int32_t value = m_magnitudes[p];
    const int32_t left_end = std::max(first, p - (window - 1));
    const int32_t right_end = std::min(n - 1, p + (window - 1));
    // Most peaks that are not dominant are beaten inside their own block
    // (in noise nearly all are) or by the half-wave just before.
    const int32_t block = p >> block_shift;
    if (m_block_max[block] > value && (block << block_shift) >= left_end
        && ((block + 1) << block_shift) - 1 <= right_end)
        return false;
    if (earlier_peak >= left_end && m_magnitudes[earlier_peak] > value)
        return false;
    const int32_t last = n - window;
    if (larger_after(std::max(p, std::min(wave.end, last) - 1), value, right_end) <= right_end)
        return false;
    return larger_before(std::min(p, wave.begin), value, left_end) < left_end;
}

void HalfWavePass::index_magnitudes(const int16_t* s, int32_t n)
{
    m_magnitudes.resize(n);
    for (int32_t k = 0; k < n; ++k)
        m_magnitudes[k] = static_cast<uint16_t>(magnitude(s[k]));
    const int32_t blocks = (n + block_size - 1) >> block_shift;
    m_block_max.assign(blocks, 0);
    for (int32_t b = 0; b < blocks; ++b) {
        const int32_t end = std::min(n, (b + 1) << block_shift);
        uint16_t top = 0;
        for (int32_t k = b << block_shift; k < end; ++k)
            top = std::max(top, m_magnitudes[k]);
        m_block_max[b] = top;
    }
}

int32_t HalfWavePass::larger_after(int32_t p, int32_t value, int32_t last) const
{
    const uint16_t* m = m_magnitudes.data();
    int32_t k = p + 1;
    if (k > last)
        return last + 1;
    // To the end of the current block sample by sample, then block by block.
    for (const int32_t edge = std::min(last, p | (block_size - 1)); k <= edge; ++k)
        if (m[k] > value)
            return k;
    while (k + block_size - 1 <= last && m_block_max[k >> block_shift] <= value)
        k += block_size;
    for (; k <= last; ++k)
        if (m[k] > value)
            return k;
    return last + 1;
}

int32_t HalfWavePass::larger_before(int32_t p, int32_t value, int32_t first) const
{
    const uint16_t* m = m_magnitudes.data();
    int32_t k = p - 1;
    for (const int32_t edge = std::max(first, p & ~(block_size - 1)); k >= edge; --k)
        if (m[k] > value)
            return k;
    while (k - block_size + 1 >= first && m_block_max[k >> block_shift] <= value)
        k -= block_size;
    for (; k >= first; --k)
        if (m[k] > value)
            return k;
    return first - 1;
}

int32_t HalfWavePass::dominated_radius(int32_t p, int32_t from, int32_t to, int32_t first, int32_t n,
    int32_t window) const
{
    const int32_t value = m_magnitudes[p];
    const int32_t reach = window - 1;
    // No sample of [from, to) is larger than the peak, so the searches start
    // beyond it. A larger sample found on one side bounds the radius, so the
    // other side need only be searched that far.
    const int32_t right_end = std::min(n - 1, p + reach);
    const int32_t right = larger_after(std::max(p, to - 1), value, right_end);
    const int32_t right_radius = right <= right_end ? right - p - 1 : reach;
    const int32_t left_end = std::max({ first, p - reach, p - right_radius - 1 });
    const int32_t left = larger_before(std::min(p, from), value, left_end);
    const int32_t left_radius = left >= left_end ? p - left - 1 : reach;
    return std::min({ left_radius, right_radius, reach });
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
