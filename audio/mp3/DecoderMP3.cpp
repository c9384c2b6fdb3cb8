/*
 * Decodes one MP3 frame per transform call into interleaved 16-bit samples: the frame header is
 * checked first, then the decoder library decodes and synthesises the frame, and each fixed-point
 * sample is rounded to 16 bits. The library's stream, frame and synth state live across calls; the
 * constructor sets them up, and the destructor unlinks the filter before releasing them in reverse
 * order. clear_carry resets the stream state alone, under m_lock.
 */
#include "audio/mp3/DecoderMP3.h"

#include "audio/mp3/Mp3FrameHeader.h"

#include <algorithm>

namespace audio {

namespace {

bool is_played_rate(int32_t rate)
{
    constexpr int32_t rates[] = { 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000 };
    return std::find(std::begin(rates), std::end(rates), rate) != std::end(rates);
}

// The library's fixed-point sample (28 fraction bits) rounded to 16 bits.
int16_t to_16_bit(mad_fixed_t sample)
{
    // Adds half of the 2^13 step the shift drops, clamps to just under 1.0, then shifts by 13: 1.0
    // becomes 32767 and -1.0 becomes -32768.
    sample += 1L << (MAD_F_FRACBITS - 16);
    sample = std::clamp<mad_fixed_t>(sample, -MAD_F_ONE, MAD_F_ONE - 1);
    return static_cast<int16_t>(sample >> (MAD_F_FRACBITS + 1 - 16));
}

}

DecoderMP3::DecoderMP3()
{
    mad_stream_init(&m_stream);
    mad_frame_init(&m_frame);
    mad_synth_init(&m_synth);
}

DecoderMP3::~DecoderMP3()
{
    unlink();
    mad_synth_finish(&m_synth);
    mad_frame_finish(&m_frame);
    mad_stream_finish(&m_stream);
}

void DecoderMP3::clear_carry()
{
    os::Locker guard(m_lock);
    PullFilter::clear_carry();
    mad_stream_finish(&m_stream);
    mad_stream_init(&m_stream);
}

AudioChunk DecoderMP3::transform(const AudioChunk& frame)
{
    if (frame.length() < static_cast<size_t>(Mp3FrameHeader::size))
        return {};
    auto header = Mp3FrameHeader::parse(frame.data());
    if (!header || !is_played_rate(header->sample_rate))
        return {};
    // Each call gives the library just this frame's bytes; a frame that fails to decode yields an
    // empty chunk.
    mad_stream_buffer(&m_stream, frame.data(), frame.length());
    if (mad_frame_decode(&m_frame, &m_stream) != 0)
        return {};
    mad_synth_frame(&m_synth, &m_frame);
    const mad_pcm& pcm = m_synth.pcm;
    const size_t channels = pcm.channels;
    const size_t samples = pcm.length;
    if (channels < 1 || channels > 2 || samples == 0)
        return {};
    // samples x channels x 2 bytes: 1152 stereo samples give 4608 bytes, interleaved channel by
    // channel.
    AudioChunk out(samples * channels * 2, AudioFormat { static_cast<int32_t>(channels), 16, static_cast<int32_t>(pcm.samplerate) });
    auto* to = reinterpret_cast<int16_t*>(out.writable_bytes());
    for (size_t i = 0; i < samples; ++i)
        for (size_t c = 0; c < channels; ++c)
            *to++ = to_16_bit(pcm.samples[c][i]);
    return out;
}

}
