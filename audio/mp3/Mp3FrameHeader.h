// The 4-byte header in front of every MPEG audio frame: which stream the frame
// belongs to (version, layer, rates, channels) and how long it is. The reader
// finds frames with it, the decoder checks what it is given.
#pragma once

#include <cstdint>
#include <optional>

namespace audio {

struct Mp3FrameHeader {
    enum class Version { Mpeg1, Mpeg2, Mpeg25 };

    Version version { Version::Mpeg1 };
    int32_t layer { 0 };       // 1, 2 or 3
    int32_t bit_rate { 0 };    // kbit/s
    int32_t sample_rate { 0 }; // Hz
    int32_t channels { 0 };    // 1 for mono, else 2
    int32_t frame_length { 0 };      // bytes, header and padding included
    int32_t samples_per_frame { 0 }; // per channel

    static constexpr int32_t size = 4;

    // The header of the 4 bytes at p, or none when they are not one: all 11
    // sync bits set, a layer, a bit-rate index other than 0 (free format,
    // whose frames have no length here) and 15, a sample-rate index other
    // than 3, and a version other than the reserved one.
    static std::optional<Mp3FrameHeader> parse(const uint8_t* p);

    // True when a frame with this header can follow one with the other in
    // the same stream: everything but the bit rate (and so the length) agrees.
    bool same_stream(const Mp3FrameHeader& other) const;
};

}
