/*
 * Downmixes interleaved 8- or 16-bit PCM to mono and resamples it with a Kaiser-windowed sinc
 * filter. The constructor builds one kernel row per fractional phase; convert appends each chunk's
 * frames to m_history and emits each output sample whose window has arrived, and finish emits the
 * rest, counting samples past the end as zero. m_first is the input index of m_history's first
 * element, so the history can be trimmed.
 */
#include "tools/tellmark-audio/MonoConverter.h"

#include <algorithm>
#include <cmath>

namespace tool {

namespace {

// Power series of the zeroth-order modified Bessel function, 29 terms, for the Kaiser window.
double bessel_i0(double x)
{
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 30; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

}

MonoConverter::MonoConverter(audio::AudioFormat input, int32_t output_rate)
    : m_input(input)
    , m_rate(output_rate)
{
    // Cut-off a little below the lower of the two Nyquist frequencies, as a
    // fraction of the input's.
    const double cutoff = std::min(1.0, static_cast<double>(output_rate) / input.sample_rate) * 0.92;
    const double beta = 8.0;
    const double norm = bessel_i0(beta);
    m_kernel.resize(static_cast<size_t>(phases + 1) * 2 * half_taps);
    for (int p = 0; p <= phases; ++p) {
        const double fraction = static_cast<double>(p) / phases;
        for (int t = 0; t < 2 * half_taps; ++t) {
            // Tap t weighs input sample centre - half_taps + 1 + t, so x is that sample's distance
            // from the exact output position.
            const double x = (t - half_taps + 1) - fraction;
            const double w = std::abs(x) >= half_taps ? 0.0 : bessel_i0(beta * std::sqrt(1.0 - (x / half_taps) * (x / half_taps))) / norm;
            // Multiplying by cutoff below keeps the gain at zero frequency near 1.
            const double s = x == 0.0 ? 1.0 : std::sin(M_PI * cutoff * x) / (M_PI * cutoff * x);
            m_kernel[static_cast<size_t>(p) * 2 * half_taps + static_cast<size_t>(t)] = static_cast<float>(cutoff * s * w);
        }
    }
}

void MonoConverter::append_mono(const audio::AudioChunk& chunk)
{
    const int32_t channels = m_input.channels;
    const size_t frames = chunk.frames();
    const uint8_t* p = chunk.data();
    for (size_t i = 0; i < frames; ++i) {
        float sum = 0.0f;
        for (int32_t c = 0; c < channels; ++c) {
            // 8-bit samples are unsigned around 128; for example 200 becomes (200 - 128) x 256 =
            // 18432.
            if (m_input.bits_per_sample == 8)
                sum += static_cast<float>((*p++ - 128) * 256);
            else {
                sum += static_cast<float>(static_cast<int16_t>(p[0] | (p[1] << 8)));
                p += 2;
            }
        }
        m_history.push_back(sum / static_cast<float>(channels));
    }
}

audio::AudioChunk MonoConverter::resample(bool last)
{
    const int64_t in_rate = m_input.sample_rate;
    const int64_t available = m_first + static_cast<int64_t>(m_history.size());
    std::vector<int16_t> out;
    for (;; ++m_next_output) {
        // Output sample k sits at input position k x in / out.
        const int64_t numerator = m_next_output * in_rate;
        // For 44100 to 8000 Hz, output 3 sits at 132300 / 8000: centre 16, remainder 4300, which
        // chooses the phase row.
        const int64_t centre = numerator / m_rate;
        // Until the last call, wait for half_taps samples after the centre; at the end, stop only
        // past the last input.
        if (centre >= available || (!last && centre + half_taps >= available))
            break;
        const int phase = static_cast<int>((numerator % m_rate) * phases / m_rate);
        const float* k = &m_kernel[static_cast<size_t>(phase) * 2 * half_taps];
        float sum = 0.0f;
        for (int t = 0; t < 2 * half_taps; ++t) {
            const int64_t index = centre - half_taps + 1 + t - m_first;
            if (index >= 0 && index < static_cast<int64_t>(m_history.size()))
                sum += k[t] * m_history[static_cast<size_t>(index)];
        }
        out.push_back(static_cast<int16_t>(std::lrint(std::clamp(sum, -32768.0f, 32767.0f))));
    }
    // Keep only what later outputs still reach.
    const int64_t needed = m_next_output * in_rate / m_rate - half_taps;
    const int64_t drop = std::clamp<int64_t>(needed - m_first, 0, static_cast<int64_t>(m_history.size()));
    m_history.erase(m_history.begin(), m_history.begin() + drop);
    m_first += drop;
    return audio::AudioChunk(out.data(), out.size() * 2, audio::AudioFormat { 1, 16, m_rate });
}

audio::AudioChunk MonoConverter::convert(const audio::AudioChunk& chunk)
{
    append_mono(chunk);
    return resample(false);
}

audio::AudioChunk MonoConverter::finish()
{
    return resample(true);
}

}
