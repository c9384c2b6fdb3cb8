// The in-memory image of a WAV file's header: the "fmt " fields, the sizes
// and where the audio starts, plus one extension variant (PCM, MS ADPCM, GSM
// or the plain base) that reads, writes and checks the format-specific part.
#pragma once

#include "audio/wav/WaveExtension.h"

#include <cstdint>
#include <memory>

namespace audio {

class RiffFile;

class WaveHeader {
public:
    // No device records or plays beyond these; a header that claims more is
    // broken, and taking it at its word would size buffers from it.
    static constexpr uint32_t max_sample_rate = 1000000;
    static constexpr uint32_t max_channels = 255;

    explicit WaveHeader(std::unique_ptr<WaveExtension> extension);

    // Parses the header from the start of the file: "RIFF", "WAVE", "fmt "
    // first, the variant's extension, "fact" when the variant has one, the
    // variant's checks, then "data". Other chunks before "fact" or "data" are
    // skipped. A rate above max_sample_rate or more than max_channels fails. The data size is cut to what the file really holds, in whole
    // blocks (or frames). False on any short read, mismatch or failed check.
    bool read(RiffFile& file);
    // Writes the whole header at the current position (our own layout: the
    // "fmt " chunk, "fact" when the variant has one, the "data" chunk header).
    // False at the first short write.
    bool write(RiffFile& file) const;
    // Rewrites only the size fields (RIFF size, "fact" count, data size) in
    // place, for a file whose header we parsed rather than wrote.
    bool write_sizes(RiffFile& file) const;

    WaveExtension& extension() { return *m_extension; }
    const WaveExtension& extension() const { return *m_extension; }

    uint32_t channels { 0 };
    uint32_t bits_per_sample { 0 };
    uint32_t sample_rate { 0 };
    uint32_t format_tag { 0 };
    uint32_t average_bytes_per_second { 0 };
    uint32_t block_align { 0 };
    uint32_t riff_size { 0 };
    uint32_t fmt_size { 0 };
    uint32_t data_size { 0 };
    // File position of the first audio byte (not stored in the file).
    uint32_t data_offset { 0 };
    // File position of the "fact" sample count, 0 when the file has none.
    uint32_t fact_offset { 0 };

private:
    std::unique_ptr<WaveExtension> m_extension;
};

}
