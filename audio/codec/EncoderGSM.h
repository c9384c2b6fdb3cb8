// Codes 16-bit mono 8000 Hz PCM into 65-byte GSM 6.10 blocks of 320 samples,
// one chunk per block. Other formats are dropped. The stage in front of
// FileWriterGSM.
#pragma once

#include "audio/WriterParams.h"
#include "audio/codec/BlockEncoder.h"
#include "audio/codec/GsmBlockCoder.h"

namespace audio {

class EncoderGSM : public BlockEncoder {
public:
    ~EncoderGSM() override { unlink(); }
    EncoderGSM() = default;
    // As the writer factory makes it; the format comes from the first chunk.
    explicit EncoderGSM(const WriterParams&) {}

protected:
    size_t set_up(const AudioFormat& format) override;
    AudioChunk encode(const int16_t* frames) override;

private:
    GsmBlockCoder m_coder;
};

}
