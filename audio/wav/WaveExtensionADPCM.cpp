/*
 * Stores the MS ADPCM fields: the samples per block and the coefficient table from the "fmt "
 * extension, and the fact count. read_extension parses them and check tests them against the
 * header's block size. take_format fills them in from an encoded chunk for a new file.
 * write_extension puts the same fields back, followed by a "fact" chunk.
 */
#include "audio/wav/WaveExtensionADPCM.h"

#include "audio/codec/AdpcmBlockCodec.h"
#include "audio/wav/RiffFile.h"
#include "audio/wav/WaveHeader.h"

namespace audio {

// The codec's table is stored so that a new file writes it; a parsed file replaces it.
WaveExtensionADPCM::WaveExtensionADPCM()
    : m_coefficients(AdpcmBlockCodec::coefficients.begin(), AdpcmBlockCodec::coefficients.end())
{
}

bool WaveExtensionADPCM::read_extension(RiffFile& file, WaveHeader&, uint32_t available, uint32_t& used)
{
    uint32_t extension_size = 0;
    uint32_t count = 0;
    // Three u16 fields: the extension size, the samples per block and the pair count.
    used = 6;
    if (available < used || !file.read_u16(extension_size) || !file.read_u16(m_samples_per_block)
        || !file.read_u16(count))
        return false;
    // With 32 bytes available, 26 are left after the fields, so a count of 7 needs 28 and fails; a
    // u16 count times 4 cannot overflow.
    if (count * 4 > available - used)
        return false;
    used += count * 4;
    std::vector<std::array<int32_t, 2>> table(count);
    for (auto& pair : table) {
        uint32_t first = 0;
        uint32_t second = 0;
        if (!file.read_u16(first) || !file.read_u16(second))
            return false;
        // Each coefficient is a signed 16-bit value, so 0xFF00 becomes -256.
        pair = { static_cast<int16_t>(first), static_cast<int16_t>(second) };
    }
    // The stored table changes only after every pair has been read.
    m_coefficients = std::move(table);
    return true;
}

bool WaveExtensionADPCM::write_extension(RiffFile& file, const WaveHeader&) const
{
    const uint32_t count = static_cast<uint32_t>(m_coefficients.size());
    // The extension size covers the samples-per-block and count fields plus 4 bytes a pair: 7
    // pairs give 32.
    if (!file.write_u16((count + 1) * 4) || !file.write_u16(m_samples_per_block) || !file.write_u16(count))
        return false;
    for (auto& pair : m_coefficients)
        if (!file.write_u16(static_cast<uint16_t>(pair[0])) || !file.write_u16(static_cast<uint16_t>(pair[1])))
            return false;
    return file.write_id("fact") && file.write_u32(4) && file.write_u32(fact_samples());
}

bool WaveExtensionADPCM::check(const WaveHeader& header) const
{
    if (header.format_tag != 2 || (header.channels != 1 && header.channels != 2) || header.bits_per_sample != 4
        || m_coefficients.size() != AdpcmBlockCodec::predictor_count || header.sample_rate == 0)
        return false;
    // A mismatch between the declared samples per block and the one the block size implies makes
    // the file invalid.
    const int expected = AdpcmBlockCodec::samples_per_block(static_cast<int>(header.block_align), static_cast<int>(header.channels));
    return expected > 0 && m_samples_per_block == static_cast<uint32_t>(expected);
}

bool WaveExtensionADPCM::take_format(WaveHeader& header, const AudioChunk& chunk)
{
    const AudioFormat& format = chunk.format();
    // Block sizes above 0xffff are refused, as block_align is a 16-bit field in a WAV header.
    if ((format.channels != 1 && format.channels != 2) || format.sample_rate < 1 || chunk.block_size() > 0xffff)
        return false;
    const int samples = AdpcmBlockCodec::samples_per_block(chunk.block_size(), format.channels);
    if (samples == 0)
        return false;
    header.channels = static_cast<uint32_t>(format.channels);
    header.sample_rate = static_cast<uint32_t>(format.sample_rate);
    header.bits_per_sample = 4;
    header.block_align = static_cast<uint32_t>(chunk.block_size());
    m_samples_per_block = static_cast<uint32_t>(samples);
    // The 64-bit product avoids overflow: 256-byte blocks of 500 samples at 8000 Hz give 4096
    // bytes a second.
    header.average_bytes_per_second = static_cast<uint32_t>(
        static_cast<uint64_t>(header.block_align) * header.sample_rate / m_samples_per_block);
    return true;
}

bool WaveExtensionADPCM::matches(const WaveHeader& header, const AudioChunk& chunk) const
{
    const AudioFormat& format = chunk.format();
    // The chunk must also say 4 bits per sample and carry the same block size.
    return static_cast<uint32_t>(format.channels) == header.channels
        && static_cast<uint32_t>(format.bits_per_sample) == header.bits_per_sample
        && static_cast<uint32_t>(format.sample_rate) == header.sample_rate
        && static_cast<uint32_t>(chunk.block_size()) == header.block_align;
}

void WaveExtensionADPCM::set_defaults(WaveHeader& header)
{
    header.format_tag = 2;
    header.bits_per_sample = 4;
    // 50 is 16 base bytes, 2 for the extension size and 32 for the extension with seven pairs.
    header.fmt_size = 50;
    // 12 for the RIFF header, 8 + 50 for "fmt ", 8 + 4 for "fact", 8 for the data chunk header:
    // 90.
    header.data_offset = 90;
}

}
