/*
 * Adds each chunk's frames divided by its sample rate, so 4410 frames at 44100 Hz add 0.1 s.
 */
#include "audio/DurationCounter.h"

namespace audio {

double DurationCounter::seconds()
{
    os::Locker guard(m_lock);
    return m_seconds;
}

void DurationCounter::reset()
{
    os::Locker guard(m_lock);
    m_seconds = 0.0;
}

AudioChunk DurationCounter::transform(const AudioChunk& chunk)
{
    const int32_t rate = chunk.format().sample_rate;
    // A rate of 0 adds nothing rather than dividing by zero.
    if (rate != 0)
        m_seconds += static_cast<double>(chunk.frames()) / static_cast<double>(rate);
    return chunk;
}

}
