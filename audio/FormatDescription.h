// The text the screens show for a recording format: "44kHz 16bit 64kbps".
#pragma once

#include "core/Text.h"

#include <cstdint>

namespace audio {

// The sample rate in whole kHz, "kHz ", the bits and "bit", then, for a bit
// rate (bit/s) other than 0, a space, the whole kbit/s and "kbps".
String format_description(int32_t sample_rate, int32_t bits_per_sample, int32_t bit_rate);

}
