/*
 * A pass-through stage that measures the first channel of each 16-bit or 8-bit chunk. transform
 * stores the chunk's peak as the level and updates the silent time from the last frame at or above
 * the threshold. The getters and set_threshold read and write those values under m_lock. Empty
 * chunks, chunks without channels and other sample sizes leave both values unchanged.
 */
#include "audio/LevelMeter.h"

#include <algorithm>
#include <cstring>

namespace audio {

double LevelMeter::threshold_from_stored(uint32_t stored)
{
    // Example: a stored 524288 gives 0.5.
    return stored / 1048576.0;
}

uint32_t LevelMeter::stored_from_threshold(double threshold)
{
    // The value is clamped first, so 1.5 stores 1048576, and the cast truncates.
    return static_cast<uint32_t>(std::clamp(threshold, 0.0, 1.0) * 1048576.0);
}

double LevelMeter::level(int32_t)
{
    os::Locker guard(m_lock);
    return m_level;
}

bool LevelMeter::is_silent()
{
    os::Locker guard(m_lock);
    return m_silent_time > silence_limit;
}

double LevelMeter::silent_time()
{
    os::Locker guard(m_lock);
    return m_silent_time;
}

void LevelMeter::set_threshold(double threshold)
{
    os::Locker guard(m_lock);
    m_threshold = std::clamp(threshold, 0.0, 1.0);
}

double LevelMeter::threshold()
{
    os::Locker guard(m_lock);
    return m_threshold;
}

LevelMeter::Measure LevelMeter::measure_16(const AudioChunk& chunk, int32_t threshold) const
{
    Measure result;
    const size_t channels = static_cast<size_t>(chunk.format().channels);
    const size_t frames = chunk.frames();
    const uint8_t* bytes = chunk.data();
    for (size_t frame = 0; frame < frames; ++frame) {
        int16_t sample;
        std::memcpy(&sample, bytes + frame * channels * sizeof(int16_t), sizeof sample);
        // Widening to 32 bits turns -32768 into 32768, which gives a level of exactly 1.0.
        const int32_t m = sample < 0 ? -int32_t(sample) : sample;
        result.peak = std::max(result.peak, m);
        if (m >= threshold)
            result.last_loud = static_cast<int64_t>(frame);
    }
    return result;
}

LevelMeter::Measure LevelMeter::measure_8(const AudioChunk& chunk, int32_t threshold) const
{
    Measure result;
    const size_t channels = static_cast<size_t>(chunk.format().channels);
    const size_t frames = chunk.frames();
    const uint8_t* bytes = chunk.data();
    for (size_t frame = 0; frame < frames; ++frame) {
        const int32_t s = bytes[frame * channels];
        // 8-bit samples are unsigned around 128, so 0 gives 128 and 255 gives 127.
        const int32_t m = s >= 128 ? s - 128 : 128 - s;
        result.peak = std::max(result.peak, m);
        if (m >= threshold)
            result.last_loud = static_cast<int64_t>(frame);
    }
    return result;
}

AudioChunk LevelMeter::transform(const AudioChunk& chunk)
{
    const AudioFormat& format = chunk.format();
    if (chunk.is_empty() || format.channels <= 0)
        return chunk;
    Measure measure;
    if (format.bits_per_sample == 16) {
        // The threshold is scaled to the sample range: 0.1 becomes 3276, and any sample of that
        // magnitude or more counts as loud.
        measure = measure_16(chunk, static_cast<int32_t>(m_threshold * 32768));
        m_level = measure.peak / 32768.0;
    } else if (format.bits_per_sample == 8) {
        measure = measure_8(chunk, static_cast<int32_t>(m_threshold * 128));
        m_level = measure.peak / 128.0;
    } else {
        return chunk;
    }
    if (format.sample_rate != 0) {
        const double frames = static_cast<double>(chunk.frames());
        const double rate = format.sample_rate;
        // Threshold 0 keeps the silent time at 0, so is_silent stays false. A chunk with no loud
        // frame adds its whole length. A chunk with a loud frame restarts the count after that
        // frame: last loud frame 9 of 100 at 1000 Hz gives 0.09 s.
        if (m_threshold == 0.0)
            m_silent_time = 0.0;
        else if (measure.last_loud < 0)
            m_silent_time += frames / rate;
        else
            m_silent_time = (frames - static_cast<double>(measure.last_loud) - 1.0) / rate;
    }
    return chunk;
}

}
