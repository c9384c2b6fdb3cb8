// Microsoft ADPCM (format tag 2) block coding on plain 16-bit samples: the
// published coefficient and adaptation tables, the block geometry, and the
// coding of one block in either direction. The stages and the WAV reader and
// writer build on this; it knows nothing of chunks or files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace audio {

class AdpcmBlockCodec {
public:
    static constexpr int predictor_count = 7;
    static constexpr std::array<std::array<int32_t, 2>, predictor_count> coefficients { {
        { 256, 0 }, { 512, -256 }, { 0, 0 }, { 192, 64 }, { 240, 0 }, { 460, -208 }, { 392, -232 } } };
    static constexpr std::array<int32_t, 16> adaptation {
        230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230 };
    // Every block starts with this quantiser step.
    static constexpr int32_t initial_delta = 16;

    // Bytes per block for a stream: 256 x channels below 22050 Hz, 512 x below
    // 44100, 1024 x below 96000, else 2048 x channels.
    static int block_size(uint32_t sample_rate, int channels);
    // Frames one block of block_size bytes holds: the two seed frames of the
    // header plus one nibble per sample after it. 0 when the block cannot even
    // hold its header.
    static int samples_per_block(int block_size, int channels);

    // Codes samples_per_block(block_size, channels) interleaved frames into
    // block_size bytes. Each channel gets the predictor whose largest
    // reconstruction error is smallest (the lower index on ties).
    static void encode_block(const int16_t* frames, int channels, int block_size, uint8_t* block);
    // Decodes one block of block_size bytes into samples_per_block frames.
    // A predictor index above 6 leaves the whole block silent and returns false;
    // so does a block too short for its header or more than two channels
    // (then frames is left untouched).
    static bool decode_block(const uint8_t* block, int channels, int block_size, int16_t* frames);
};

}
