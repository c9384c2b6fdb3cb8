/*
 * Decodes the whole 65-byte blocks of a chunk into 8000 Hz mono PCM, whatever format the chunk
 * itself carries.
 */
#include "audio/codec/DecoderGSM.h"

namespace audio {

int32_t DecoderGSM::pull_count(int32_t frames) const
{
    // Rounds frames up to a multiple of 160: 500 frames ask for (500 + 159) / 160 = 4.
    return static_cast<int32_t>((static_cast<int64_t>(frames) + 159) / 160);
}

AudioChunk DecoderGSM::transform(const AudioChunk& blocks)
{
    const size_t count = blocks.length() / GsmBlockCoder::block_bytes;
    if (count == 0 || !m_coder.is_ok())
        return {};
    const size_t block_samples = GsmBlockCoder::block_samples;
    AudioChunk pcm(count * block_samples * sizeof(int16_t), AudioFormat { 1, 16, GsmBlockCoder::sample_rate });
    auto* out = reinterpret_cast<int16_t*>(pcm.writable_bytes());
    // A block the library rejects comes out as silence in its place, so later blocks keep their
    // positions.
    for (size_t i = 0; i < count; ++i)
        m_coder.decode_block(blocks.data() + i * GsmBlockCoder::block_bytes, out + i * block_samples);
    return pcm;
}

}
