// Decodes 65-byte GSM 6.10 blocks from FileReaderGSM into 16-bit mono
// 8000 Hz PCM, 640 bytes per block.
#pragma once

#include "audio/codec/BlockDecoder.h"
#include "audio/codec/GsmBlockCoder.h"

namespace audio {

class DecoderGSM : public BlockDecoder {
protected:
    int32_t blocks_for(int32_t frames) const override;
    AudioChunk decode(const AudioChunk& blocks) override;

private:
    GsmBlockCoder m_coder;
};

}
