// The first stage of a playback chain: a file's audio handed out when pulled,
// with what playback asks of every reader (format, bit rate, duration, seek).
// It is a producer only, so pushing into it does nothing.
#pragma once

#include "audio/AudioStage.h"

#include <cstdint>

namespace audio {

class FileReader : public AudioStage {
public:
    void on_data(const AudioChunk&) override {}

    // False when the file is not one this reader can hand out.
    virtual bool is_valid() = 0;
    // True when not valid or nothing more is to come.
    virtual bool at_end() = 0;
    virtual int32_t channels() = 0;
    virtual int32_t bits_per_sample() = 0;
    virtual int32_t sample_rate() = 0;
    // bit/s of the stored stream.
    virtual int32_t bit_rate() = 0;
    // Seconds; 0 for an invalid reader.
    virtual double duration() = 0;
    // Moves to that time, clamped to the file.
    virtual void seek(double seconds) = 0;
};

}
