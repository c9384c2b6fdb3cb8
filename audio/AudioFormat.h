// The shape of PCM (or block-coded) audio: channels, bits per sample, sample rate.
#pragma once

#include <cstdint>

namespace audio {

struct AudioFormat {
    int32_t channels { 0 };
    int32_t bits_per_sample { 0 };
    int32_t sample_rate { 0 };

    // Bytes of one frame (one sample of every channel); 0 for the empty format.
    int32_t frame_bytes() const { return channels * ((bits_per_sample + 7) / 8); }
    int32_t bytes_per_second() const { return frame_bytes() * sample_rate; }
    bool is_empty() const { return channels == 0 && bits_per_sample == 0 && sample_rate == 0; }

    friend bool operator==(const AudioFormat&, const AudioFormat&) = default;
};

}
