// Turns PCM of any layout the readers give (8- or 16-bit, mono or stereo,
// any rate) into 16-bit mono at one rate, as the device's capture would
// deliver it for a recording format: channels are averaged and the rate is
// changed with a windowed-sinc filter that also keeps out what the new rate
// cannot hold.
#pragma once

#include "audio/AudioChunk.h"

#include <cstdint>
#include <vector>

namespace tool {

class MonoConverter {
public:
    MonoConverter(audio::AudioFormat input, int32_t output_rate);

    // The converted samples of the chunk, as far as they can be made yet.
    audio::AudioChunk convert(const audio::AudioChunk& chunk);
    // The samples held back for the filter's look-ahead.
    audio::AudioChunk finish();

private:
    void append_mono(const audio::AudioChunk& chunk);
    audio::AudioChunk resample(bool last);

    audio::AudioFormat m_input;
    int32_t m_rate;
    // Filter taps on each side of the centre, and phases between samples.
    static constexpr int half_taps = 16;
    static constexpr int phases = 1024;
    std::vector<float> m_kernel; // (phases + 1) x 2 half_taps
    // Mono input not yet consumed; m_history[0] is input sample m_first.
    std::vector<float> m_history;
    int64_t m_first { 0 };
    int64_t m_next_output { 0 };
};

}
