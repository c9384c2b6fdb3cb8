/*
 * Encodes PCM chunks into MP3 as they arrive. on_data checks the format, opens the encoder for it
 * or reopens it when the format changes, and cuts the input into frames of m_frame_bytes, keeping
 * the remainder in m_carry for the next chunk. Each frame is split into 16-bit left and right
 * arrays for the library, and whatever bytes it returns are pushed on through m_output. close
 * flushes and frees the encoder; it runs under m_lock both from on_data and from the destructor.
 */
#include "audio/mp3/EncoderMP3.h"

#include "audio/StageLink.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstring>

namespace audio {

namespace {

// 1440 + 7200 = 8640 bytes.
constexpr size_t output_bytes = 1152 * 5 / 4 + 7200;

}

EncoderMP3::EncoderMP3(int32_t bit_rate)
    : m_bit_rate(bit_rate)
    , m_out(output_bytes)
{
}

EncoderMP3::~EncoderMP3()
{
    // No push may arrive while the members go; the flush still goes out
    // downstream, so the output is detached only after it.
    disconnect(m_input);
    {
        os::Locker guard(m_lock);
        close();
    }
    unlink();
}

bool EncoderMP3::open(const AudioFormat& format)
{
    // Carried bytes of an earlier format are dropped here; a failed open leaves m_lame null, so
    // the next chunk tries again.
    m_format = format;
    m_carry_fill = 0;
    lame_global_flags* lame = lame_init();
    if (!lame)
        return false;
    lame_set_in_samplerate(lame, format.sample_rate);
    lame_set_num_channels(lame, format.channels);
    // The library takes kbit/s: 128000 becomes 128.
    lame_set_brate(lame, m_bit_rate / 1000);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return false;
    }
    m_lame = lame;
    m_frame_samples = lame_get_framesize(lame);
    // When the library reports 1152 samples and a 16-bit stereo sample frame takes four bytes, as
    // encode_frame reads it, one frame is 4608 bytes.
    m_frame_bytes = static_cast<size_t>(m_frame_samples) * static_cast<size_t>(format.frame_bytes());
    m_carry.resize(m_frame_bytes);
    // Zero-filled, so for 16-bit mono input m_right stays all zeros.
    m_left.assign(static_cast<size_t>(m_frame_samples), 0);
    m_right.assign(static_cast<size_t>(m_frame_samples), 0);
    return true;
}

void EncoderMP3::close()
{
    // The null check makes close do nothing when no encoder is open or it already ran.
    if (!m_lame)
        return;
    feed_output(lame_encode_flush(m_lame, m_out.data(), static_cast<int>(m_out.size())));
    lame_close(m_lame);
    m_lame = nullptr;
}

void EncoderMP3::feed_output(int bytes)
{
    // Zero means no output yet; negative values are library errors and are dropped.
    if (bytes > 0)
        m_output.feed(AudioChunk(m_out.data(), static_cast<size_t>(bytes)));
}

void EncoderMP3::encode_frame(const uint8_t* pcm)
{
    const size_t n = static_cast<size_t>(m_frame_samples);
    if (m_format.bits_per_sample == 8) {
        // Unsigned 8-bit samples centre on 128.
        for (size_t i = 0; i < n; ++i) {
            // 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
            m_left[i] = static_cast<int16_t>((pcm[i * m_format.channels] - 128) * 256);
            m_right[i] = m_format.channels == 2 ? static_cast<int16_t>((pcm[i * 2 + 1] - 128) * 256) : 0;
        }
    } else if (m_format.channels == 1) {
        std::memcpy(m_left.data(), pcm, n * 2);
    } else {
        for (size_t i = 0; i < n; ++i) {
            // Little-endian pairs, left then right: bytes 34 12 give 0x1234.
            m_left[i] = static_cast<int16_t>(pcm[i * 4] | (pcm[i * 4 + 1] << 8));
            m_right[i] = static_cast<int16_t>(pcm[i * 4 + 2] | (pcm[i * 4 + 3] << 8));
        }
    }
    feed_output(lame_encode_buffer(m_lame, m_left.data(), m_right.data(), m_frame_samples, m_out.data(), static_cast<int>(m_out.size())));
}

void EncoderMP3::on_data(const AudioChunk& chunk)
{
    os::Locker guard(m_lock);
    const AudioFormat& format = chunk.format();
    if (chunk.is_empty() || format.sample_rate <= 0 || (format.bits_per_sample != 8 && format.bits_per_sample != 16)
        || (format.channels != 1 && format.channels != 2))
        return;
    // A change of channels, rate or bit depth flushes the old stream before the new format is
    // opened.
    if (m_lame && (format.channels != m_format.channels || format.sample_rate != m_format.sample_rate
                      || format.bits_per_sample != m_format.bits_per_sample))
        close();
    if (!m_lame && !open(format))
        return;

    const uint8_t* data = chunk.data();
    size_t left = chunk.length();
    // With frames of 4608 bytes, 1000 carried and a chunk of 10000: 3608 complete the carried
    // frame, one frame is encoded straight from the chunk, and 1784 bytes are carried.
    if (m_carry_fill > 0) {
        const size_t take = std::min(left, m_frame_bytes - m_carry_fill);
        std::memcpy(m_carry.data() + m_carry_fill, data, take);
        m_carry_fill += take;
        data += take;
        left -= take;
        if (m_carry_fill < m_frame_bytes)
            return;
        encode_frame(m_carry.data());
        m_carry_fill = 0;
    }
    // Whole frames are encoded straight from the chunk without copying.
    for (; left >= m_frame_bytes; data += m_frame_bytes, left -= m_frame_bytes)
        encode_frame(data);
    std::memcpy(m_carry.data(), data, left);
    m_carry_fill = left;
}

}
