/*
 * Implements the PCM variant of a WaveHeader. Reading accepts only format tag 1 and uses no
 * extension bytes. check requires that the frame size equals channels times whole bytes per
 * sample. A writer's header takes its format from a chunk, and matches compares later chunks
 * against that format.
 */
#include "audio/wav/WaveExtensionPCM.h"

#include "audio/wav/WaveHeader.h"

namespace audio {

bool WaveExtensionPCM::read_extension(RiffFile&, WaveHeader& header, uint32_t, uint32_t& used)
{
    // PCM has no extension fields, so any extra bytes in "fmt " are left for WaveHeader::read to
    // skip.
    used = 0;
    return header.format_tag == 1;
}

bool WaveExtensionPCM::check(const WaveHeader& header) const
{
    // Bits are rounded up to whole bytes: 2 channels of 12 bits need a block_align of 2 * 2 = 4.
    return header.format_tag == 1 && header.channels >= 1 && header.bits_per_sample >= 1 && header.sample_rate >= 1
        && header.block_align == header.channels * ((header.bits_per_sample + 7) / 8);
}

bool WaveExtensionPCM::take_format(WaveHeader& header, const AudioChunk& chunk)
{
    const AudioFormat& format = chunk.format();
    if (format.channels < 1 || format.channels > 0xffff || format.bits_per_sample < 1
        || format.bits_per_sample > 0xffff || format.sample_rate < 1)
        return false;
    // For example, 2 channels of 24 bits give 2 * 3 = 6 bytes per frame. The 0xffff limits keep
    // channels, bits and block_align within their 16-bit header fields.
    const uint32_t frame = static_cast<uint32_t>(format.channels) * ((static_cast<uint32_t>(format.bits_per_sample) + 7) / 8);
    if (frame > 0xffff)
        return false;
    header.channels = static_cast<uint32_t>(format.channels);
    header.bits_per_sample = static_cast<uint32_t>(format.bits_per_sample);
    header.sample_rate = static_cast<uint32_t>(format.sample_rate);
    header.block_align = frame;
    header.average_bytes_per_second = frame * header.sample_rate;
    return true;
}

bool WaveExtensionPCM::matches(const WaveHeader& header, const AudioChunk& chunk) const
{
    const AudioFormat& format = chunk.format();
    return static_cast<uint32_t>(format.channels) == header.channels
        && static_cast<uint32_t>(format.bits_per_sample) == header.bits_per_sample
        && static_cast<uint32_t>(format.sample_rate) == header.sample_rate;
}

void WaveExtensionPCM::set_defaults(WaveHeader& header)
{
    header.format_tag = 1;
    header.fmt_size = 16;
    // 44 = 12 bytes of "RIFF", size and "WAVE", plus 8 + 16 for the "fmt " chunk, plus 8 for the
    // "data" chunk header.
    header.data_offset = 44;
}

}
