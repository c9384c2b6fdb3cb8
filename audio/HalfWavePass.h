// The core of the boost stage: walks 16-bit mono samples half-wave by
// half-wave, finds the dominant peaks (the largest within 100 ms on either
// side) and scales the samples between them with gains taken from the boost
// curve, ramping from one peak's gain to the next so that gain changes fall
// on zero crossings and quiet stretches. Integer arithmetic only.
#pragma once

#include "audio/BoostCurve.h"

#include <cstdint>
#include <vector>

namespace audio {

class HalfWavePass {
public:
    // Scales samples[0, P) in place and returns P, the count of samples whose
    // gain is final; the rest must wait for more input. window is the samples
    // of 100 ms, sample_rate decides when waiting has gone on long enough
    // (more than a second) to let samples through without a dominant peak.
    // previous_peak is the last dominant peak of the run before, updated.
    int32_t run(int16_t* samples, int32_t count, int32_t window, int32_t sample_rate, const BoostCurve& curve,
        int32_t& previous_peak);

private:
    struct Gains {
        int64_t previous;
        int64_t next;
    };

    // For every sample, the nearest sample on each side of larger magnitude.
    void find_larger_neighbours(const int16_t* samples, int32_t count);
    // Radius (up to window - 1) of the window around p, clipped to
    // [first, count - 1], in which no sample is larger than samples[p].
    int32_t dominated_radius(int32_t p, int32_t first, int32_t count, int32_t window) const;

    // Scales [first, half_wave) for a peak louder than the previous one.
    static void scale_rising(int16_t* s, int32_t first, int32_t half_wave, int32_t end, int32_t previous_magnitude,
        Gains gains);
    // Scales [first, end) for a peak no louder than the previous one.
    static void scale_falling(int16_t* s, int32_t first, int32_t half_wave, int32_t end, int32_t peak_magnitude,
        Gains gains);
    static void scale_constant(int16_t* s, int32_t from, int32_t to, int64_t gain);
    static void scale_ramp(int16_t* s, int32_t from, int32_t to, Gains gains);

    std::vector<int32_t> m_larger_left;
    std::vector<int32_t> m_larger_right;
    std::vector<int32_t> m_stack;
};

}
