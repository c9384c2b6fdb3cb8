/*
 * Works a frame at a time: read_frame turns one input frame into two 16-bit values, convert
 * resamples them by interpolating between the previous and the current frame, and write_frame
 * packs them in the output format. The resampling state carries across convert calls, so a stream
 * can be fed in pieces.
 */
#include "platform/PcmConverter.h"

#include <algorithm>
#include <cmath>

namespace platform {

PcmConverter::PcmConverter(PcmShape from, PcmShape to)
    : m_from(from)
    , m_to(to)
{
}

void PcmConverter::read_frame(const uint8_t* frame, int32_t* values) const
{
    const int width = (m_from.bits + 7) / 8;
    auto sample = [&](int channel) -> int32_t {
        const uint8_t* s = frame + channel * width;
        if (width == 1)
            return (static_cast<int32_t>(s[0]) - 128) * 256;
        return static_cast<int16_t>(s[width - 2] | (s[width - 1] << 8));
    };
    if (m_to.channels == 1) {
        int64_t sum = 0;
        for (int c = 0; c < m_from.channels; ++c)
            sum += sample(c);
        values[0] = static_cast<int32_t>(sum / m_from.channels);
        values[1] = values[0];
    } else {
        values[0] = sample(0);
        values[1] = m_from.channels > 1 ? sample(1) : values[0];
    }
}

void PcmConverter::write_frame(const int32_t* values, std::vector<uint8_t>& out) const
{
    for (int c = 0; c < m_to.channels; ++c) {
        const int32_t v = std::clamp(values[c], -32768, 32767);
        if (m_to.bits == 8) {
            // Back to unsigned: -32768 gives 0 and 32767 gives 255.
            out.push_back(static_cast<uint8_t>((v >> 8) + 128));
        } else {
            out.push_back(static_cast<uint8_t>(v & 0xFF));
            out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
        }
    }
}

void PcmConverter::convert(const uint8_t* bytes, size_t count, std::vector<uint8_t>& out)
{
    const size_t frame_bytes = m_from.frame_bytes();
    if (frame_bytes == 0 || m_to.frame_bytes() == 0 || m_from.rate <= 0 || m_to.rate <= 0)
        return;
    // Bytes after the last whole frame are not converted.
    const size_t frames = count / frame_bytes;
    if (m_from == m_to) {
        out.insert(out.end(), bytes, bytes + frames * frame_bytes);
        return;
    }
    const double step = static_cast<double>(m_from.rate) / m_to.rate;
    int32_t current[2];
    for (size_t i = 0; i < frames; ++i) {
        read_frame(bytes + i * frame_bytes, current);
        if (m_from.rate == m_to.rate) {
            write_frame(current, out);
            continue;
        }
        // The first frame only primes the interpolation, so output runs one input frame behind.
        if (!m_have_previous) {
            m_previous[0] = current[0];
            m_previous[1] = current[1];
            m_have_previous = true;
            continue;
        }
        // Output frames between the previous input frame (0) and this one (1).
        while (m_position < 1.0) {
            int32_t mixed[2];
            for (int c = 0; c < 2; ++c)
                mixed[c] = static_cast<int32_t>(std::lround(m_previous[c] + (current[c] - m_previous[c]) * m_position));
            write_frame(mixed, out);
            // From 22050 to 44100 the step is 0.5: outputs land at 0 and 0.5 between each pair,
            // then 1.0 - 1 = 0 starts the next pair.
            m_position += step;
        }
        m_position -= 1.0;
        m_previous[0] = current[0];
        m_previous[1] = current[1];
    }
}

}
