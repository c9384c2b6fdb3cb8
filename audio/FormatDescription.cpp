/*
 * Integer division truncates, so 22050 Hz, 8 bits and bit rate 0 give "22kHz 8bit".
 */
#include "audio/FormatDescription.h"

#include <cstdio>

namespace audio {

String format_description(int32_t sample_rate, int32_t bits_per_sample, int32_t bit_rate)
{
    char text[64];
    if (bit_rate != 0)
        std::snprintf(text, sizeof text, "%dkHz %dbit %dkbps", sample_rate / 1000, bits_per_sample, bit_rate / 1000);
    else
        std::snprintf(text, sizeof text, "%dkHz %dbit", sample_rate / 1000, bits_per_sample);
    return text::from_utf8(text);
}

}
