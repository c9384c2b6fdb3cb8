// Codes 16-bit mono or stereo PCM into MS ADPCM blocks (block size by sample
// rate), one chunk per block carrying the format (channels, 4 bits, rate) and
// the block size. The stage in front of FileWriterADPCM.
#pragma once

#include "audio/WriterParams.h"
#include "audio/codec/BlockEncoder.h"

namespace audio {

class EncoderADPCM : public BlockEncoder {
public:
    ~EncoderADPCM() override { unlink(); }
    EncoderADPCM() = default;
    // As the writer factory makes it; the format comes from the first chunk.
    explicit EncoderADPCM(const WriterParams&) {}

protected:
    size_t set_up(const AudioFormat& format) override;
    AudioChunk encode(const int16_t* frames) override;

private:
    int m_block_size { 0 };
    AudioFormat m_coded;
};

}
