// Measures the peak level of every chunk (for the level bar) and how long the
// input has stayed below the voice-activation threshold. Chunks pass on
// unchanged.
#pragma once

#include "audio/PushFilter.h"

#include <cstdint>

namespace audio {

class LevelMeter : public PushFilter {
public:
    ~LevelMeter() override { unlink(); }
    static constexpr double silence_limit = 2.0;

    // The threshold as the registry stores it (threshold x 2^20) and back.
    static double threshold_from_stored(uint32_t stored);
    static uint32_t stored_from_threshold(double threshold);

    // Peak of the last chunk, 0 ... 1. There is one level, of the first
    // channel; the channel index is accepted for the screens' sake.
    double level(int32_t channel = 0);
    // True once the input has stayed below the threshold for more than the
    // silence limit; never with threshold 0.
    bool is_silent();
    double silent_time();
    // 0 turns voice activation off; clamped to 0 ... 1.
    void set_threshold(double threshold);
    double threshold();

protected:
    AudioChunk transform(const AudioChunk& chunk) override;

private:
    // The measure of one chunk: peak and the frame of the last loud sample.
    struct Measure {
        int32_t peak { 0 };
        int64_t last_loud { -1 };
    };
    Measure measure_16(const AudioChunk& chunk, int32_t threshold) const;
    Measure measure_8(const AudioChunk& chunk, int32_t threshold) const;

    double m_level { 0.0 };
    double m_threshold { 0.0 };
    double m_silent_time { silence_limit };
};

}
