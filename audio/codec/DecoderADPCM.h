// Decodes MS ADPCM blocks from FileReaderADPCM into 16-bit PCM with the
// stream's channels and sample rate. A block naming a predictor above 6
// decodes to silence.
#pragma once

#include "audio/codec/BlockDecoder.h"

namespace audio {

class DecoderADPCM : public BlockDecoder {
protected:
    int32_t blocks_for(int32_t frames) const override;
    AudioChunk decode(const AudioChunk& blocks) override;

private:
    // Learnt from the first blocks decoded; until then one block is asked for.
    int32_t m_samples_per_block { 0 };
};

}
