// What the block decoders (DecoderADPCM, DecoderGSM) share: a pull filter
// behind a WAV reader that asks the reader for whole blocks, decodes them to
// 16-bit PCM and hands that out in pieces of the frames asked for, carrying
// the rest to the next pull.
#pragma once

#include "audio/AudioStage.h"

#include <cstdint>

namespace audio {

class BlockDecoder : public AudioStage {
public:
    // Pulls and decodes until something is carried (or the reader runs dry),
    // then returns up to count frames from the front of the carry.
    AudioChunk get_data(int32_t count) override;
    // Blocks pushed in are decoded and pushed on whole.
    void on_data(const AudioChunk& chunk) override;
    // Drops the carried PCM (after a seek).
    void clear_carry();

protected:
    // Blocks to ask the reader for when count frames are wanted.
    virtual int32_t blocks_for(int32_t frames) const = 0;
    // Decodes the whole blocks of a chunk; empty when it holds none or is not
    // in a format this decoder knows.
    virtual AudioChunk decode(const AudioChunk& blocks) = 0;

private:
    AudioChunk m_carry;
};

}
