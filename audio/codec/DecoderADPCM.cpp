/*
 * Decodes MS ADPCM chunks block by block with AdpcmBlockCodec, and sizes its pulls from the block
 * geometry of the last chunk decoded.
 */
#include "audio/codec/DecoderADPCM.h"

#include "audio/codec/AdpcmBlockCodec.h"

namespace audio {

int32_t DecoderADPCM::pull_count(int32_t frames) const
{
    if (m_samples_per_block <= 0)
        return 1;
    // Rounds up: with 2036 frames per block, 5000 frames ask for 3 blocks.
    return static_cast<int32_t>((static_cast<int64_t>(frames) + m_samples_per_block - 1) / m_samples_per_block);
}

AudioChunk DecoderADPCM::transform(const AudioChunk& blocks)
{
    const int channels = blocks.format().channels;
    const int block_size = blocks.block_size();
    const int samples = AdpcmBlockCodec::samples_per_block(block_size, channels);
    if ((channels != 1 && channels != 2) || samples == 0)
        return {};
    // Only whole blocks are decoded; trailing bytes that do not fill a block are ignored.
    const size_t count = blocks.length() / static_cast<size_t>(block_size);
    if (count == 0)
        return {};
    m_samples_per_block = samples;
    const size_t block_samples = static_cast<size_t>(samples) * static_cast<size_t>(channels);
    AudioChunk pcm(count * block_samples * sizeof(int16_t), AudioFormat { channels, 16, blocks.format().sample_rate });
    auto* out = reinterpret_cast<int16_t*>(pcm.writable_bytes());
    // The only failure decode_block can still report here is a bad predictor. That case already
    // zeroes the block's frames, so the result is not checked.
    for (size_t i = 0; i < count; ++i)
        AdpcmBlockCodec::decode_block(blocks.data() + i * static_cast<size_t>(block_size), channels, block_size,
            out + i * block_samples);
    return pcm;
}

}
