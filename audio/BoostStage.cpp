/*
 * Both paths run under the stage lock. A pushed chunk goes through process straight to the output.
 * A pull collects process output in m_pulled and hands it out one chunk per call. process appends
 * 16-bit mono samples to the carry, lets HalfWavePass scale them in place, and sends on the
 * leading samples whose gains are final. release_carry sends the carry on unscaled; it is used by
 * flush, at the end of upstream data and on format changes.
 */
#include "audio/BoostStage.h"

#include <cstring>

namespace audio {

int32_t BoostStage::factor_for_setting(StringView setting)
{
    if (setting == u"Boost1")
        return 2;
    if (setting == u"Boost2")
        return 4;
    if (setting == u"Boost3")
        return 8;
    return 1;
}

void BoostStage::set_factor(int32_t factor)
{
    os::Locker guard(m_lock);
    // The new curve applies from the next chunk on; the carry and the previous peak are kept.
    m_curve = BoostCurve(factor);
}

int32_t BoostStage::factor()
{
    os::Locker guard(m_lock);
    return m_curve.factor();
}

void BoostStage::reset()
{
    os::Locker guard(m_lock);
    m_samples.clear();
    m_carry_format = {};
    m_previous_peak = 0;
    m_pulled.clear();
}

size_t BoostStage::carried_bytes()
{
    os::Locker guard(m_lock);
    return m_samples.size() * sizeof(int16_t);
}

void BoostStage::flush()
{
    os::Locker guard(m_lock);
    release_carry([this](const AudioChunk& out) { m_output.feed(out); });
}

void BoostStage::on_data(const AudioChunk& chunk)
{
    os::Locker guard(m_lock);
    process(chunk, [this](const AudioChunk& out) { m_output.feed(out); });
}

AudioChunk BoostStage::get_data(int32_t count)
{
    os::Locker guard(m_lock);
    auto keep = [this](const AudioChunk& out) { m_pulled.push_back(out); };
    // One pulled chunk may leave everything in the carry, so pulling goes on; an empty pull ends
    // the loop once the carry has gone out.
    while (m_pulled.empty()) {
        AudioChunk pulled = m_input.pull(count);
        if (pulled.is_empty()) {
            release_carry(keep);
            break;
        }
        process(pulled, keep);
    }
    if (m_pulled.empty())
        return {};
    AudioChunk front = std::move(m_pulled.front());
    m_pulled.pop_front();
    return front;
}

template<typename Sink>
void BoostStage::release_carry(Sink&& sink)
{
    if (m_samples.empty())
        return;
    sink(AudioChunk(m_samples.data(), m_samples.size() * sizeof(int16_t), m_carry_format));
    m_samples.clear();
}

template<typename Sink>
void BoostStage::process(const AudioChunk& chunk, Sink&& sink)
{
    const AudioFormat& format = chunk.format();
    // The window is 100 ms: 44100 Hz gives 4410 samples, and rates below 20 Hz give a window under
    // 2, which turns boosting off.
    const int32_t window = format.sample_rate / 10;
    const bool boosting = m_curve.factor() > 1 && format.channels == 1 && format.bits_per_sample == 16 && window >= 2;
    // Held-back samples go out before anything of another format (or before
    // boosting is switched off), so no audio is reordered or lost.
    if (!m_samples.empty() && (!boosting || format != m_carry_format))
        release_carry(sink);
    if (!boosting) {
        sink(chunk);
        return;
    }

    const size_t carried = m_samples.size();
    // Integer division drops an odd last byte of the chunk.
    const size_t added = chunk.length() / sizeof(int16_t);
    m_samples.resize(carried + added);
    if (added)
        std::memcpy(m_samples.data() + carried, chunk.data(), added * sizeof(int16_t));
    m_carry_format = format;

    const int32_t ready = m_pass.run(m_samples.data(), static_cast<int32_t>(m_samples.size()), window,
        format.sample_rate, m_curve, m_previous_peak);
    // A count of 0 or less means no sample has a final gain yet, so everything stays in the carry.
    if (ready <= 0)
        return;
    sink(AudioChunk(m_samples.data(), static_cast<size_t>(ready) * sizeof(int16_t), format));
    // Only the scaled prefix leaves; the tail waits for the next chunk to settle its gains.
    m_samples.erase(m_samples.begin(), m_samples.begin() + ready);
}

}
