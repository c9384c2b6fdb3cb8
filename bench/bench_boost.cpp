// Boost plus level meter, as the capture thread runs them, over an hour of
// speech-like 44100 Hz mono audio in 200 ms chunks. The "x_realtime" counter
// is how many times faster than real time one core gets through it.
#include "audio/BoostStage.h"
#include "audio/LevelMeter.h"
#include "audio/StageLink.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <random>
#include <vector>

namespace {

constexpr int32_t rate = 44100;
constexpr int32_t seconds = 3600;
constexpr size_t chunk_samples = rate / 5;

// Voiced bursts (a few harmonics of a wandering pitch under a syllable
// envelope whose loudness drifts over tens of seconds), pauses with a noise
// floor. Built from a sine table so that an hour of it is quick to make.
std::vector<audio::AudioChunk> make_hour()
{
    constexpr size_t table_size = 4096;
    const double pi = 3.14159265358979323846;
    std::vector<float> table(table_size);
    for (size_t i = 0; i < table_size; ++i)
        table[i] = static_cast<float>(std::sin(2 * pi * double(i) / table_size));
    auto sine = [&](double phase) { return table[static_cast<size_t>(phase * table_size) & (table_size - 1)]; };

    std::mt19937 random(42);
    std::normal_distribution<float> noise(0.0f, 40.0f);
    std::vector<audio::AudioChunk> chunks;
    std::vector<int16_t> samples(chunk_samples);
    double pitch_phase = 0.0;
    const size_t total = size_t(seconds) * rate;
    for (size_t k = 0; k < total;) {
        for (size_t n = 0; n < chunk_samples; ++n, ++k) {
            const double t = double(k) / rate;
            const double pitch = 120.0 + 50.0 * sine(0.37 * t) + 20.0 * sine(1.9 * t + 0.2);
            pitch_phase += pitch / rate;
            pitch_phase -= std::floor(pitch_phase);
            const double syllable = std::max(0.0f, sine(2.7 * t)) * (0.55 + 0.45 * sine(0.11 * t));
            const double loudness = 0.05 + 0.6 * (0.5 + 0.5 * sine(0.013 * t));
            const double voice = 0.6 * sine(pitch_phase) + 0.3 * sine(2 * pitch_phase + 0.07) + 0.15 * sine(3 * pitch_phase + 0.18);
            const double value = 32767.0 * loudness * syllable * voice + noise(random);
            samples[n] = static_cast<int16_t>(std::clamp(value, -32768.0, 32767.0));
        }
        chunks.emplace_back(samples.data(), samples.size() * sizeof(int16_t), audio::AudioFormat { 1, 16, rate });
    }
    return chunks;
}

const std::vector<audio::AudioChunk>& hour()
{
    static const std::vector<audio::AudioChunk> chunks = make_hour();
    return chunks;
}

void BM_BoostAndLevelMeter(benchmark::State& state)
{
    const auto& chunks = hour();
    const std::clock_t start = std::clock();
    for (auto _ : state) {
        audio::BoostStage boost;
        audio::LevelMeter meter;
        boost.set_factor(static_cast<int32_t>(state.range(0)));
        meter.set_threshold(0.05);
        audio::connect(boost.output(), meter.input());
        for (const auto& chunk : chunks)
            boost.on_data(chunk);
        benchmark::DoNotOptimize(meter.level(0));
    }
    // Audio seconds per second of processor time on the one thread.
    const double busy = double(std::clock() - start) / CLOCKS_PER_SEC;
    state.counters["x_realtime"] = busy > 0 ? double(seconds) * double(state.iterations()) / busy : 0.0;
}

}

BENCHMARK(BM_BoostAndLevelMeter)->ArgName("factor")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kSecond);
