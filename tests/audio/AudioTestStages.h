// Small stages and signal helpers shared by the audio tests.
#pragma once

#include "audio/AudioChunk.h"
#include "audio/AudioStage.h"
#include "audio/PushFilter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <vector>

namespace test {

inline audio::AudioFormat mono16(int32_t rate) { return { 1, 16, rate }; }

inline audio::AudioChunk chunk_of(const std::vector<int16_t>& samples, audio::AudioFormat format)
{
    // The length is in bytes: 100 samples give a 200-byte chunk.
    return audio::AudioChunk(samples.data(), samples.size() * sizeof(int16_t), format);
}

inline std::vector<int16_t> samples_of(const audio::AudioChunk& chunk)
{
    // A trailing odd byte is dropped, so a 201-byte chunk yields 100 samples; the copy is skipped
    // for an empty chunk, so data() is not read then.
    std::vector<int16_t> samples(chunk.length() / sizeof(int16_t));
    if (!samples.empty())
        std::memcpy(samples.data(), chunk.data(), samples.size() * sizeof(int16_t));
    return samples;
}

inline std::vector<uint8_t> bytes_of(const audio::AudioChunk& chunk)
{
    return std::vector<uint8_t>(chunk.data(), chunk.data() + chunk.length());
}

// Speech-like test audio: bursts of voiced sound (a few harmonics of a
// wandering pitch under a syllable envelope) with pauses and a little noise.
inline std::vector<int16_t> speech_like(size_t count, int32_t rate, uint32_t seed = 1, double loudness = 0.3)
{
    // A fixed seed makes the signal repeat exactly between runs; the noise has a standard
    // deviation of 30 sample units.
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 30.0);
    std::vector<int16_t> out(count);
    const double pi = 3.14159265358979323846;
    double phase = 0.0;
    for (size_t k = 0; k < count; ++k) {
        const double t = double(k) / rate;
        // The pitch wanders between 100 and 180 Hz over a cycle of about 1.4 s.
        const double pitch = 140.0 + 40.0 * std::sin(2 * pi * 0.7 * t);
        // Summing the phase step by step, rather than using pitch times t, keeps the waveform
        // continuous while the pitch changes.
        phase += 2 * pi * pitch / rate;
        // The clamped 2.5 Hz sine is zero for half of each 0.4 s cycle, which gives the pauses;
        // the slow 0.13 Hz factor swings the burst level between 0 and 1.
        const double syllable = std::max(0.0, std::sin(2 * pi * 2.5 * t)) * (0.5 + 0.5 * std::sin(2 * pi * 0.13 * t));
        const double voice = 0.6 * std::sin(phase) + 0.3 * std::sin(2 * phase + 0.4) + 0.15 * std::sin(3 * phase + 1.1);
        const double value = loudness * 32767.0 * syllable * voice + noise(random);
        // Clamping before the cast keeps loud settings from wrapping: the harmonics can sum to
        // 1.05, so loudness 1 reaches about 34400 before noise.
        out[k] = static_cast<int16_t>(std::clamp(value, -32768.0, 32767.0));
    }
    return out;
}

// Keeps every chunk pushed into it.
class ChunkCollector : public audio::AudioStage {
public:
    ~ChunkCollector() override { unlink(); }
    void on_data(const audio::AudioChunk& chunk) override
    {
        std::lock_guard guard(m_mutex);
        // Runs on the pushing thread; the lock and notify let a test thread block in wait_for
        // until enough chunks have arrived.
        m_chunks.push_back(chunk);
        m_arrived.notify_all();
    }
    // Pulls always get an empty chunk: this stage only receives.
    audio::AudioChunk get_data(int32_t) override { return {}; }

    std::vector<audio::AudioChunk> chunks()
    {
        std::lock_guard guard(m_mutex);
        // Returns a copy, so the caller can read it after the lock is released while chunks keep
        // arriving.
        return m_chunks;
    }
    std::vector<int16_t> all_samples()
    {
        std::vector<int16_t> all;
        for (auto& chunk : chunks()) {
            auto part = samples_of(chunk);
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }
    // Waits (up to a generous bound, so a fault fails rather than hangs)
    // until count chunks have arrived.
    bool wait_for(size_t count)
    {
        std::unique_lock guard(m_mutex);
        // The predicate is rechecked after each wake; the result is false when 10 seconds pass
        // with fewer than count chunks stored.
        return m_arrived.wait_for(guard, std::chrono::seconds(10), [&] { return m_chunks.size() >= count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<audio::AudioChunk> m_chunks;
};

// Holds the first chunk pushed into it until opened; later chunks pass.
class GatedCollector : public ChunkCollector {
public:
    // Every call blocks here until open(); after that all calls pass straight through. Setting
    // m_entered first lets wait_entered know a push has reached the gate, so a test can hold the
    // pushing thread inside on_data.
    void on_data(const audio::AudioChunk& chunk) override
    {
        {
            std::unique_lock guard(m_gate_mutex);
            m_entered = true;
            m_gate_changed.notify_all();
            m_gate_changed.wait(guard, [&] { return m_open; });
        }
        // Stored only after the gate scope ends, so the gate lock is not held while the base takes
        // its own lock.
        ChunkCollector::on_data(chunk);
    }
    void wait_entered()
    {
        std::unique_lock guard(m_gate_mutex);
        m_gate_changed.wait(guard, [&] { return m_entered; });
    }
    void open()
    {
        std::lock_guard guard(m_gate_mutex);
        m_open = true;
        m_gate_changed.notify_all();
    }

private:
    std::mutex m_gate_mutex;
    std::condition_variable m_gate_changed;
    bool m_entered { false };
    bool m_open { false };
};

// Hands out the chunks it was given, one per pull, then empty chunks.
class ChunkSource : public audio::AudioStage {
public:
    ~ChunkSource() override { unlink(); }
    // Chunks are handed out front first, in the order given.
    explicit ChunkSource(std::vector<audio::AudioChunk> chunks)
        : m_chunks(chunks.begin(), chunks.end())
    {
    }
    void on_data(const audio::AudioChunk&) override { }
    audio::AudioChunk get_data(int32_t) override
    {
        // Once drained, every pull returns a default-constructed chunk.
        if (m_chunks.empty())
            return {};
        auto front = m_chunks.front();
        m_chunks.pop_front();
        return front;
    }

private:
    std::deque<audio::AudioChunk> m_chunks;
};

}
