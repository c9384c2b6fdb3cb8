// Raises quiet speech by up to the boost factor without clipping loud
// passages: a waveform-synchronous compressor over 16-bit mono audio (other
// formats, and factor 1, pass unchanged). It holds back about 100 ms of audio
// to know whether a peak dominates its surroundings.
#pragma once

#include "audio/AudioStage.h"
#include "audio/BoostCurve.h"
#include "audio/HalfWavePass.h"
#include "core/Text.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace audio {

class BoostStage : public AudioStage {
public:
    ~BoostStage() override { unlink(); }
    // "BoostOff", "Boost1", "Boost2", "Boost3" give 1, 2, 4, 8; anything else 1.
    static int32_t factor_for_setting(StringView setting);

    void on_data(const AudioChunk& chunk) override;
    // Pulls from upstream until boosted audio is ready; at the end of the
    // upstream data the held-back samples come out unscaled.
    AudioChunk get_data(int32_t count) override;

    void set_factor(int32_t factor);
    int32_t factor();
    // Forgets the held-back samples and the previous peak.
    void reset();
    // Pushes the held-back samples on unscaled, so nothing of a recording's
    // end is lost.
    void flush();
    // Bytes held back at the moment.
    size_t carried_bytes();

private:
    template<typename Sink>
    void process(const AudioChunk& chunk, Sink&& sink);
    template<typename Sink>
    void release_carry(Sink&& sink);

    BoostCurve m_curve;
    HalfWavePass m_pass;
    // Held-back samples (those whose gain is not final yet) and their format.
    std::vector<int16_t> m_samples;
    AudioFormat m_carry_format;
    int32_t m_previous_peak { 0 };
    std::deque<AudioChunk> m_pulled;
};

}
