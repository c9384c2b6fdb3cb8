/*
 * Codes Microsoft ADPCM blocks. Each channel starts from two seed samples stored whole in the
 * header. Every later sample is one signed 4-bit code that scales an adaptive step, added to a
 * prediction from the two previous reconstructed samples. The encoder tries all seven coefficient
 * pairs per channel with code_channel and keeps the one whose worst reconstruction error is
 * smallest. The decoder replays the same prediction and step update from the header. The encoder
 * predicts from its own reconstructed values rather than the input, so both sides stay in step.
 */
#include "audio/codec/AdpcmBlockCodec.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace audio {

namespace {

// Header layout: one field after the other, each field once per channel:
// predictor index (1 byte), delta, sample 1, sample 0 (16 bits each).
constexpr int header_bytes_per_channel = 7;

// A crafted stream can keep picking the step that grows delta the most; the
// cap keeps the arithmetic in range without touching any stream an encoder
// makes (those never exceed a delta of about 30000).
constexpr int64_t max_delta = 1 << 24;

int16_t clamp16(int64_t value)
{
    return static_cast<int16_t>(std::clamp<int64_t>(value, -32768, 32767));
}

void put16(uint8_t* at, int16_t value)
{
    auto bits = static_cast<uint16_t>(value);
    at[0] = static_cast<uint8_t>(bits & 0xff);
    at[1] = static_cast<uint8_t>(bits >> 8);
}

// Reads little-endian, low byte first, then reinterprets the 16 bits as signed: bytes 0x00, 0x80
// give -32768.
int16_t get16(const uint8_t* at)
{
    return static_cast<int16_t>(static_cast<uint16_t>(at[0] | (at[1] << 8)));
}

struct ChannelCoding {
    int predictor { 0 };
    int32_t largest_error { 0 };
    std::vector<uint8_t> nibbles;
};

// Codes one channel's samples 2 .. count-1 with one predictor.
void code_channel(const int16_t* frames, int channels, int channel, int count, int predictor, ChannelCoding& out)
{
    const int32_t c1 = AdpcmBlockCodec::coefficients[predictor][0];
    const int32_t c2 = AdpcmBlockCodec::coefficients[predictor][1];
    // Sample 0 and sample 1 of this channel are the seeds. They go into the header unchanged and
    // start the prediction, so coding begins at sample 2.
    int32_t s2 = frames[channel];
    int32_t s1 = frames[channels + channel];
    int32_t delta = AdpcmBlockCodec::initial_delta;
    int32_t largest = 0;
    out.nibbles.resize(static_cast<size_t>(std::max(count - 2, 0)));
    for (int i = 2; i < count; ++i) {
        const int32_t sample = frames[i * channels + channel];
        // The coefficients are scaled by 256, hence the shift. For example, the pair {512, -256}
        // predicts exactly 2 * s1 - s2.
        const int32_t prediction = (s1 * c1 + s2 * c2) >> 8;
        // C++ division truncates toward zero, as the coding wants.
        const int32_t code = std::clamp((sample - prediction) / delta, -8, 7);
        const int32_t reconstructed = clamp16(prediction + code * delta);
        largest = std::max(largest, std::abs(reconstructed - sample));
        // The next step comes from the code's 4-bit pattern. From a step of 16, a code of 7 gives
        // 16 * 614 >> 8 = 38. A code of -1 (pattern 15) gives 16 * 230 >> 8 = 14, which is raised
        // back to the floor of 16.
        delta = std::max((delta * AdpcmBlockCodec::adaptation[static_cast<size_t>(code & 15)]) >> 8, AdpcmBlockCodec::initial_delta);
        s2 = s1;
        s1 = reconstructed;
        out.nibbles[static_cast<size_t>(i - 2)] = static_cast<uint8_t>(code & 15);
    }
    out.predictor = predictor;
    out.largest_error = largest;
}

}

int AdpcmBlockCodec::block_size(uint32_t sample_rate, int channels)
{
    int per_channel = sample_rate < 22050 ? 256 : sample_rate < 44100 ? 512 : sample_rate < 96000 ? 1024 : 2048;
    return per_channel * channels;
}

int AdpcmBlockCodec::samples_per_block(int block_size, int channels)
{
    if (channels <= 0 || block_size < header_bytes_per_channel * channels)
        return 0;
    // After the header, each channel spends 4 bits per sample. 1024 bytes mono give (1024 - 7) * 8
    // / 4 + 2 = 2036 frames, and 2048 bytes stereo give (2048 - 14) * 8 / 8 + 2 = 2036 as well.
    return (block_size - header_bytes_per_channel * channels) * 8 / (4 * channels) + 2;
}

void AdpcmBlockCodec::encode_block(const int16_t* frames, int channels, int block_size, uint8_t* block)
{
    const int count = samples_per_block(block_size, channels);
    // The block is zeroed because the nibble loop below ORs the codes into place.
    std::memset(block, 0, static_cast<size_t>(block_size));
    std::vector<ChannelCoding> chosen(static_cast<size_t>(channels));
    ChannelCoding trial;
    for (int channel = 0; channel < channels; ++channel) {
        auto& best = chosen[static_cast<size_t>(channel)];
        // This start value is above any error a 16-bit sample can have, so predictor 0 is always
        // taken first. The strict comparison then keeps the lower index on ties, and the swap
        // hands the loser's nibble buffer to the next trial.
        best.largest_error = 100000;
        for (int predictor = 0; predictor < predictor_count; ++predictor) {
            code_channel(frames, channels, channel, count, predictor, trial);
            if (trial.largest_error < best.largest_error)
                std::swap(best, trial);
        }
    }
    for (int channel = 0; channel < channels; ++channel) {
        block[channel] = static_cast<uint8_t>(chosen[static_cast<size_t>(channel)].predictor);
        put16(block + channels + 2 * channel, initial_delta);
        put16(block + 3 * channels + 2 * channel, frames[channels + channel]);
        put16(block + 5 * channels + 2 * channel, frames[channel]);
    }
    // The codes follow as one nibble stream in interleaved order, the earlier
    // nibble in the high half of each byte: mono packs two samples a byte,
    // stereo one frame (left high, right low).
    uint8_t* codes = block + header_bytes_per_channel * channels;
    const int nibble_count = (count - 2) * channels;
    for (int n = 0; n < nibble_count; ++n) {
        const int frame = n / channels;
        const int channel = n % channels;
        const uint8_t nibble = chosen[static_cast<size_t>(channel)].nibbles[static_cast<size_t>(frame)];
        codes[n / 2] |= static_cast<uint8_t>(n % 2 == 0 ? nibble << 4 : nibble);
    }
}

bool AdpcmBlockCodec::decode_block(const uint8_t* block, int channels, int block_size, int16_t* frames)
{
    const int count = samples_per_block(block_size, channels);
    // state holds only two channels, so more are refused here, before frames is written.
    if (count == 0 || channels > 2)
        return false;
    for (int channel = 0; channel < channels; ++channel) {
        if (block[channel] >= predictor_count) {
            std::memset(frames, 0, static_cast<size_t>(count) * static_cast<size_t>(channels) * sizeof(int16_t));
            return false;
        }
    }
    struct State {
        int64_t c1, c2, s1, s2, delta;
    };
    State state[2] {};
    for (int channel = 0; channel < channels; ++channel) {
        auto& st = state[channel];
        st.c1 = coefficients[block[channel]][0];
        st.c2 = coefficients[block[channel]][1];
        // The first code of each channel is scaled by the stored delta as it is. After that, the
        // update lifts any product under 4096, zero or negative included, to a step of 16.
        st.delta = get16(block + channels + 2 * channel);
        st.s1 = get16(block + 3 * channels + 2 * channel);
        st.s2 = get16(block + 5 * channels + 2 * channel);
        frames[channel] = static_cast<int16_t>(st.s2);
        frames[channels + channel] = static_cast<int16_t>(st.s1);
    }
    const uint8_t* codes = block + header_bytes_per_channel * channels;
    const int nibble_count = (count - 2) * channels;
    int16_t* out = frames + 2 * channels;
    for (int n = 0; n < nibble_count; ++n) {
        auto& st = state[n % channels];
        const int nibble = n % 2 == 0 ? codes[n / 2] >> 4 : codes[n / 2] & 15;
        const int code = nibble >= 8 ? nibble - 16 : nibble;
        const int16_t value = clamp16(((st.s1 * st.c1 + st.s2 * st.c2) >> 8) + code * st.delta);
        st.s2 = st.s1;
        st.s1 = value;
        const int64_t product = adaptation[static_cast<size_t>(nibble)] * st.delta;
        // product < 4096 is exactly where product >> 8 would fall below 16, which matches the
        // encoder's floor. max_delta bounds growth.
        st.delta = product < 4096 ? 16 : std::min(product >> 8, max_delta);
        out[n] = value;
    }
    return true;
}

}
