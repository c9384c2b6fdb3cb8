// Decodes 65-byte GSM 6.10 blocks from FileReaderGSM into 16-bit mono
// 8000 Hz PCM, 640 bytes per block.
#pragma once

#include "audio/PullFilter.h"
#include "audio/codec/GsmBlockCoder.h"

namespace audio {

class DecoderGSM : public PullFilter {
public:
    ~DecoderGSM() override { unlink(); }

protected:
    // Whole blocks that hold the frames asked for.
    int32_t pull_count(int32_t frames) const override;
    // Decodes the whole blocks of a chunk; empty when it holds none or is not
    // in a format this decoder knows.
    AudioChunk transform(const AudioChunk& blocks) override;

private:
    GsmBlockCoder m_coder;
};

}
