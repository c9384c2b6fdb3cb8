/*
 * Sets the ADPCM block geometry from the first accepted format, then codes each full input block
 * into one chunk of that many bytes.
 */
#include "audio/codec/EncoderADPCM.h"

#include "audio/codec/AdpcmBlockCodec.h"

namespace audio {

size_t EncoderADPCM::set_up(const AudioFormat& format)
{
    if ((format.channels != 1 && format.channels != 2) || format.sample_rate < 1)
        return 0;
    m_block_size = AdpcmBlockCodec::block_size(static_cast<uint32_t>(format.sample_rate), format.channels);
    m_coded = AudioFormat { format.channels, 4, format.sample_rate };
    // Example: 8000 Hz stereo gives 512-byte blocks of (512 - 14) * 8 / 8 + 2 = 500 frames.
    return static_cast<size_t>(AdpcmBlockCodec::samples_per_block(m_block_size, format.channels));
}

AudioChunk EncoderADPCM::encode(const int16_t* frames)
{
    AudioChunk block(static_cast<size_t>(m_block_size), m_coded);
    block.set_block_size(m_block_size);
    AdpcmBlockCodec::encode_block(frames, m_coded.channels, m_block_size, block.writable_bytes());
    return block;
}

}
