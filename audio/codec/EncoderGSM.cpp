/*
 * Accepts only mono 8000 Hz input with a working coder, and turns each 320-sample block into one
 * 65-byte chunk.
 */
#include "audio/codec/EncoderGSM.h"

namespace audio {

size_t EncoderGSM::set_up(const AudioFormat& format)
{
    const bool accepted = m_coder.is_ok() && format.channels == 1 && format.sample_rate == GsmBlockCoder::sample_rate;
    // Returning 0 when the coder state is missing also makes BlockEncoder drop the input.
    return accepted ? GsmBlockCoder::block_samples : 0;
}

AudioChunk EncoderGSM::encode(const int16_t* frames)
{
    AudioChunk block(GsmBlockCoder::block_bytes, AudioFormat { 1, 0, GsmBlockCoder::sample_rate });
    block.set_block_size(GsmBlockCoder::block_bytes);
    m_coder.encode_block(frames, block.writable_bytes());
    return block;
}

}
