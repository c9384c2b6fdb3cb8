/*
 * Default hooks of the base variant: they read and write nothing and accept every header and
 * chunk.
 */
#include "audio/wav/WaveExtension.h"

namespace audio {

bool WaveExtension::read_extension(RiffFile&, WaveHeader&, uint32_t, uint32_t& used)
{
    // Using no bytes leaves the whole rest of the "fmt " chunk to the caller.
    used = 0;
    return true;
}

bool WaveExtension::write_extension(RiffFile&, const WaveHeader&) const
{
    return true;
}

bool WaveExtension::check(const WaveHeader&) const
{
    return true;
}

bool WaveExtension::take_format(WaveHeader&, const AudioChunk&)
{
    return true;
}

bool WaveExtension::matches(const WaveHeader&, const AudioChunk&) const
{
    return true;
}

}
