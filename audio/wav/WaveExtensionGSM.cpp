/*
 * Stores the GSM 6.10 fields: the samples per block in the "fmt " extension and the fact count.
 * check accepts only the one fixed layout of 8000 Hz mono with 65-byte blocks.
 */
#include "audio/wav/WaveExtensionGSM.h"

#include "audio/wav/RiffFile.h"
#include "audio/wav/WaveHeader.h"

namespace audio {

bool WaveExtensionGSM::read_extension(RiffFile& file, WaveHeader&, uint32_t available, uint32_t& used)
{
    uint32_t extension_size = 0;
    used = 4;
    // Two u16 fields, the extension size and the samples per block.
    return available >= used && file.read_u16(extension_size) && file.read_u16(m_samples_per_block);
}

bool WaveExtensionGSM::write_extension(RiffFile& file, const WaveHeader&) const
{
    // The extension size is 2 because only the samples per block follows it.
    return file.write_u16(2) && file.write_u16(m_samples_per_block) && file.write_id("fact") && file.write_u32(4)
        && file.write_u32(fact_samples());
}

bool WaveExtensionGSM::check(const WaveHeader& header) const
{
    return header.format_tag == 49 && header.channels == 1 && header.sample_rate == 8000
        && m_samples_per_block == block_samples && header.block_align == 65;
}

void WaveExtensionGSM::set_defaults(WaveHeader& header)
{
    header.format_tag = 49;
    header.channels = 1;
    header.sample_rate = 8000;
    // 1625 bytes a second is 25 blocks of 65 bytes.
    header.average_bytes_per_second = 1625;
    header.block_align = 65;
    header.bits_per_sample = 0;
    // 16 base bytes, 2 for the extension size and 2 for the samples per block.
    header.fmt_size = 20;
    // 12 for the RIFF header, 8 + 20 for "fmt ", 8 + 4 for "fact", 8 for the data chunk header:
    // 60.
    header.data_offset = 60;
}

}
