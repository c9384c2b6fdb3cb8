// What the block encoders (EncoderADPCM, EncoderGSM) share: a push filter
// that gathers 16-bit PCM into input blocks of a fixed number of frames and
// feeds one coded chunk downstream per full block. The block format is set
// up from the first chunk the encoder accepts; chunks in any other format are
// dropped. A partly filled block at the end of a recording is not coded.
#pragma once

#include "audio/AudioStage.h"

#include <cstdint>
#include <vector>

namespace audio {

class BlockEncoder : public AudioStage {
public:
    ~BlockEncoder() override { unlink(); }
    void on_data(const AudioChunk& chunk) override;
    // Pulls PCM from upstream and returns the blocks it completes, as one
    // chunk (empty when none was completed).
    AudioChunk get_data(int32_t count) override;

protected:
    // Frames of one input block for this format, or 0 to refuse the format
    // (the chunk is dropped and the next one is tried).
    virtual size_t set_up(const AudioFormat& format) = 0;
    // Codes one full input block of interleaved samples.
    virtual AudioChunk encode(const int16_t* frames) = 0;

private:
    // Adds the chunk's samples and returns the blocks completed by them.
    std::vector<AudioChunk> take(const AudioChunk& chunk);

    AudioFormat m_format;
    std::vector<int16_t> m_block;
    size_t m_fill { 0 };
};

}
