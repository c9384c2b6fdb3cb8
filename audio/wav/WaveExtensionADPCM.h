// The MS ADPCM variant of a WaveHeader (format tag 2): samples per block, the
// coefficient table in the "fmt " extension and the "fact" sample count.
// Files must name exactly seven coefficient pairs; decoding always uses the
// standard seven, whatever the file holds.
#pragma once

#include "audio/wav/WaveExtension.h"

#include <array>
#include <vector>

namespace audio {

class WaveExtensionADPCM : public WaveExtension {
public:
    WaveExtensionADPCM();

    bool read_extension(RiffFile& file, WaveHeader& header, uint32_t available, uint32_t& used) override;
    bool write_extension(RiffFile& file, const WaveHeader& header) const override;
    bool has_fact() const override { return true; }
    // Tag 2, one or two channels, 4 bits, seven coefficient pairs, and blocks
    // whose size holds exactly the samples per block the file states.
    bool check(const WaveHeader& header) const override;
    // Takes channels, rate and block size from the first encoded block.
    bool take_format(WaveHeader& header, const AudioChunk& chunk) override;
    bool matches(const WaveHeader& header, const AudioChunk& chunk) const override;
    uint32_t samples_per_block() const override { return m_samples_per_block; }

    const std::vector<std::array<int32_t, 2>>& coefficients() const { return m_coefficients; }

    // The header of a new ADPCM file before its first block: tag 2, 4 bits,
    // the standard coefficients.
    static void set_defaults(WaveHeader& header);

private:
    uint32_t m_samples_per_block { 0 };
    std::vector<std::array<int32_t, 2>> m_coefficients;
};

}
