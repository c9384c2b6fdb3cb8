// The GSM 6.10 variant of a WaveHeader (format tag 49): samples per block in
// the "fmt " extension and the "fact" sample count. Only 8000 Hz mono in
// 65-byte blocks of 320 samples is accepted; a writer's format is fixed.
#pragma once

#include "audio/wav/WaveExtension.h"

namespace audio {

class WaveExtensionGSM : public WaveExtension {
public:
    static constexpr uint32_t block_samples = 320;

    bool read_extension(RiffFile& file, WaveHeader& header, uint32_t available, uint32_t& used) override;
    bool write_extension(RiffFile& file, const WaveHeader& header) const override;
    bool has_fact() const override { return true; }
    bool check(const WaveHeader& header) const override;
    uint32_t samples_per_block() const override { return m_samples_per_block; }

    // The header of a new GSM file: every field but the sizes is fixed.
    static void set_defaults(WaveHeader& header);

private:
    uint32_t m_samples_per_block { block_samples };
};

}
