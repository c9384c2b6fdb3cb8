// What the writer factory gets to make the stages of one recording.
#pragma once

#include "core/Text.h"

#include <cstdint>

namespace audio {

struct WriterParams {
    String file_name;
    String format_name;
    int32_t channels { 1 };
    int32_t bits_per_sample { 16 };
    int32_t sample_rate { 44100 };
    // Of the encoded stream, in bit/s as the settings give it (64000 for
    // 64 kbit/s); 0 for formats whose rate follows from the PCM.
    int32_t bit_rate { 0 };
    // Continue an existing file of the same name instead of replacing it.
    bool append { true };
};

}
