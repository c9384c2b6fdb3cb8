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
    struct HalfWave {
        int32_t begin;
        int32_t end; // the index after the zero crossing
        int32_t peak;
    };
    struct Gains {
        int64_t previous;
        int64_t next;
    };

    // Magnitudes of the samples and their maxima per block of block_size,
    // so that looking for a larger sample skips whole quiet blocks.
    void index_magnitudes(const int16_t* samples, int32_t count);
    // The first index after p, up to last, whose magnitude exceeds value;
    // last + 1 when there is none.
    int32_t larger_after(int32_t p, int32_t value, int32_t last) const;
    // The first index before p, down to first, whose magnitude exceeds
    // value; first - 1 when there is none.
    int32_t larger_before(int32_t p, int32_t value, int32_t first) const;
    // The half-wave starting at i; false when no zero crossing ends it.
    bool next_half_wave(const int16_t* samples, int32_t count, int32_t last, int32_t i, HalfWave& wave) const;
    // No sample within window - 1 of the peak (not left of first) is larger.
    bool is_dominant(const HalfWave& wave, int32_t first, int32_t count, int32_t window, int32_t earlier_peak) const;
    // Radius (up to window - 1) of the window around p, clipped to
    // [first, count - 1], in which no sample is larger than samples[p];
    // [from, to) around p is known to hold none larger.
    int32_t dominated_radius(int32_t p, int32_t from, int32_t to, int32_t first, int32_t count, int32_t window) const;

    // Scales [first, end) for a peak louder than the previous one.
    static void scale_rising(int16_t* s, int32_t first, int32_t half_wave, int32_t end, int32_t previous_magnitude,
        Gains gains);
    // Scales [first, end) for a peak no louder than the previous one.
    static void scale_falling(int16_t* s, int32_t first, int32_t half_wave, int32_t end, int32_t peak_magnitude,
        Gains gains);
    static void scale_constant(int16_t* s, int32_t from, int32_t to, int64_t gain);
    static void scale_ramp(int16_t* s, int32_t from, int32_t to, Gains gains);

    static constexpr int32_t block_shift = 6;
    static constexpr int32_t block_size = 1 << block_shift;

    std::vector<uint16_t> m_magnitudes;
    std::vector<uint16_t> m_block_max;
};

}
