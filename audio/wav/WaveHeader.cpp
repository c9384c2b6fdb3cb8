/*
 * Parses and writes a WAV header around one WaveExtension variant. The variant reads its own part
 * of "fmt ", says whether a "fact" chunk exists, validates the header and holds the fact sample
 * count. read fills the public fields and records data_offset and fact_offset. write_sizes later
 * patches the size fields at those recorded offsets, so it needs a header whose offsets were
 * filled first.
 */
#include "audio/wav/WaveHeader.h"

#include "audio/wav/RiffFile.h"

#include <algorithm>

namespace audio {

namespace {

constexpr uint32_t standard_fmt_bytes = 16;

}

WaveHeader::WaveHeader(std::unique_ptr<WaveExtension> extension)
    : m_extension(extension ? std::move(extension) : std::make_unique<WaveExtension>())
{
}

bool WaveHeader::read(RiffFile& file)
{
    // Reset first, so that a failed or fact-less read leaves no stale offset for write_sizes to
    // patch.
    fact_offset = 0;
    if (!file.seek(0) || !file.expect_id("RIFF") || !file.read_u32(riff_size) || !file.expect_id("WAVE")
        || !file.expect_id("fmt ") || !file.read_u32(fmt_size) || fmt_size < standard_fmt_bytes)
        return false;
    if (!file.read_u16(format_tag) || !file.read_u16(channels) || !file.read_u32(sample_rate)
        || !file.read_u32(average_bytes_per_second) || !file.read_u16(block_align) || !file.read_u16(bits_per_sample))
        return false;
    if (sample_rate > max_sample_rate || channels > max_channels)
        return false;
    // For example, a fmt_size of 20 leaves 4 bytes for the variant. Whatever it does not use is
    // skipped, so the file ends up just past "fmt ".
    const uint32_t available = fmt_size - standard_fmt_bytes;
    uint32_t used = 0;
    // used > available is rejected before the skip, since available - used would otherwise wrap
    // around.
    if (!m_extension->read_extension(file, *this, available, used) || used > available || !file.skip(available - used))
        return false;
    const int64_t after_fmt = file.position();
    if (m_extension->has_fact()) {
        uint32_t size = 0;
        uint32_t samples = 0;
        if (!file.find_chunk("fact", size) || size < 4)
            return false;
        // This is the position of the count itself, just past the chunk's id and size.
        fact_offset = static_cast<uint32_t>(file.position());
        if (!file.read_u32(samples))
            return false;
        m_extension->set_fact_samples(samples);
        // "data" may come before or after "fact"; look for it from the top.
        if (!file.seek(after_fmt))
            return false;
    }
    // Nothing can be read in units of zero bytes, whatever the variant.
    if (block_align == 0 || !m_extension->check(*this))
        return false;
    if (!file.find_chunk("data", data_size))
        return false;
    const int64_t offset = file.position();
    const int64_t length = file.size();
    if (offset < 0 || length < offset || offset > UINT32_MAX)
        return false;
    data_offset = static_cast<uint32_t>(offset);
    // A header may claim more audio than a cut-off file holds, and the last
    // block may be partial: keep what can really be read, in whole blocks.
    const int64_t held = std::min<int64_t>(data_size, length - offset);
    // For example, a claimed data_size of 1000 with 900 bytes on disk and a block_align of 65
    // gives 845 (13 whole blocks).
    data_size = static_cast<uint32_t>(held - held % block_align);
    return true;
}

bool WaveHeader::write(RiffFile& file) const
{
    return file.write_id("RIFF") && file.write_u32(riff_size) && file.write_id("WAVE") && file.write_id("fmt ")
        && file.write_u32(fmt_size) && file.write_u16(format_tag) && file.write_u16(channels)
        && file.write_u32(sample_rate) && file.write_u32(average_bytes_per_second) && file.write_u16(block_align)
        && file.write_u16(bits_per_sample) && m_extension->write_extension(file, *this) && file.write_id("data")
        && file.write_u32(data_size);
}

bool WaveHeader::write_sizes(RiffFile& file) const
{
    // The RIFF size sits at byte 4, right after "RIFF".
    if (!file.seek(4) || !file.write_u32(riff_size))
        return false;
    if (fact_offset && (!file.seek(fact_offset) || !file.write_u32(m_extension->fact_samples())))
        return false;
    // The data size is the 4 bytes just before the first audio byte.
    return file.seek(data_offset - 4) && file.write_u32(data_size);
}

}
