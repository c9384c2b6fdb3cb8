// Converts interleaved integer PCM (8-bit unsigned, 16/24/32-bit signed, any
// channel count) to 8- or 16-bit PCM with one or two channels at another
// rate, as a sound device converts what it is given: mono is the mean of
// the channels, mono to stereo copies, the rate is changed by linear
// interpolation. Identical formats pass through untouched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

struct PcmShape {
    int channels { 0 };
    int bits { 0 };
    int rate { 0 };
    size_t frame_bytes() const { return static_cast<size_t>(channels) * static_cast<size_t>((bits + 7) / 8); }
    friend bool operator==(const PcmShape&, const PcmShape&) = default;
};

class PcmConverter {
public:
    PcmConverter(PcmShape from, PcmShape to);
    // Appends the converted whole frames of bytes to out.
    void convert(const uint8_t* bytes, size_t count, std::vector<uint8_t>& out);

private:
    // The first two channels of one input frame as 16-bit values (mono
    // output gets the mean of all channels in [0]).
    void read_frame(const uint8_t* frame, int32_t* values) const;
    void write_frame(const int32_t* values, std::vector<uint8_t>& out) const;

    PcmShape m_from;
    PcmShape m_to;
    // Resampling state: the previous input frame and the output position
    // measured in input frames since it.
    int32_t m_previous[2] { 0, 0 };
    bool m_have_previous { false };
    double m_position { 0.0 };
};

}
