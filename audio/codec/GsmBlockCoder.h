// GSM 06.10 in the 65-byte block form of WAV files (format tag 49): two
// 160-sample frames of 8000 Hz mono packed into 65 bytes. Wraps one libgsm
// coder state with its two-frame option on; a state either encodes or
// decodes, and must always be given whole blocks so the library's alternation
// between the 32.5-byte halves stays in step.
#pragma once

#include <cstdint>
#include <memory>

namespace audio {

class GsmBlockCoder {
public:
    static constexpr int block_bytes = 65;
    static constexpr int frame_samples = 160;
    static constexpr int block_samples = 2 * frame_samples;
    static constexpr int sample_rate = 8000;

    GsmBlockCoder();
    ~GsmBlockCoder();
    GsmBlockCoder(const GsmBlockCoder&) = delete;
    GsmBlockCoder& operator=(const GsmBlockCoder&) = delete;

    // False when the library could not make a coder state.
    bool is_ok() const { return m_state != nullptr; }
    // 320 samples into 65 bytes.
    void encode_block(const int16_t* samples, uint8_t* block);
    // 65 bytes into 320 samples; false (samples set to silence) when the
    // library finds a frame it cannot decode.
    bool decode_block(const uint8_t* block, int16_t* samples);

private:
    struct Destroy {
        void operator()(void* state) const;
    };
    std::unique_ptr<void, Destroy> m_state;
};

}
