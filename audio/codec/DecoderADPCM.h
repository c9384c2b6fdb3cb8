// Decodes MS ADPCM blocks from FileReaderADPCM into 16-bit PCM with the
// stream's channels and sample rate. A block naming a predictor above 6
// decodes to silence.
#pragma once

#include "audio/PullFilter.h"

namespace audio {

class DecoderADPCM : public PullFilter {
public:
    ~DecoderADPCM() override { unlink(); }

protected:
    // Whole blocks that hold the frames asked for.
    int32_t pull_count(int32_t frames) const override;
    // Decodes the whole blocks of a chunk; empty when it holds none or is not
    // in a format this decoder knows.
    AudioChunk transform(const AudioChunk& blocks) override;

private:
    // Learnt from the first blocks decoded; until then one block is asked for.
    int32_t m_samples_per_block { 0 };
};

}
