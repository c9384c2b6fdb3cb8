// The PCM variant of a WaveHeader (format tag 1): no extension fields, no
// "fact" chunk; the format comes from the first chunk written.
#pragma once

#include "audio/wav/WaveExtension.h"

namespace audio {

class WaveExtensionPCM : public WaveExtension {
public:
    bool read_extension(RiffFile& file, WaveHeader& header, uint32_t available, uint32_t& used) override;
    // Format tag 1 with a frame size that matches channels and bits, since
    // every position and count is worked out in those frames.
    bool check(const WaveHeader& header) const override;
    bool take_format(WaveHeader& header, const AudioChunk& chunk) override;
    bool matches(const WaveHeader& header, const AudioChunk& chunk) const override;

    // The header of a new PCM file before its first chunk.
    static void set_defaults(WaveHeader& header);
};

}
