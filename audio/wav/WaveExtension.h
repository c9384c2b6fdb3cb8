// The format-specific part of a WaveHeader, and the base variant: no
// extension fields, no "fact" chunk, every file and chunk accepted. PCM,
// MS ADPCM and GSM derive from it.
#pragma once

#include "audio/AudioChunk.h"

#include <cstdint>

namespace audio {

class RiffFile;
class WaveHeader;

class WaveExtension {
public:
    virtual ~WaveExtension() = default;

    // Reads the extension from the rest of the "fmt " chunk, of which
    // available bytes remain, and says how many it used (never more than
    // available). False when the fields are missing or wrong.
    virtual bool read_extension(RiffFile& file, WaveHeader& header, uint32_t available, uint32_t& used);
    // Writes the extension fields of the "fmt " chunk and the "fact" chunk.
    virtual bool write_extension(RiffFile& file, const WaveHeader& header) const;
    // Whether the file carries a "fact" chunk with the sample count.
    virtual bool has_fact() const { return false; }
    // Whether a parsed header describes a file this variant can handle.
    virtual bool check(const WaveHeader& header) const;
    // A writer in create mode takes the file's format from its first chunk;
    // false when the variant cannot store that chunk's audio.
    virtual bool take_format(WaveHeader& header, const AudioChunk& chunk);
    // Whether a chunk has the header's format and may be written.
    virtual bool matches(const WaveHeader& header, const AudioChunk& chunk) const;
    // Frames per block for block-coded formats, 1 for PCM.
    virtual uint32_t samples_per_block() const { return 1; }

    uint32_t fact_samples() const { return m_fact_samples; }
    void set_fact_samples(uint32_t samples) { m_fact_samples = samples; }

private:
    uint32_t m_fact_samples { 0 };
};

}
