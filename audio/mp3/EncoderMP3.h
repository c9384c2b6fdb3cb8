// The MP3 encoder stage of a recording: takes 8- or 16-bit mono or stereo
// PCM pushed into it, encodes it a frame at a time with the MP3 encoder
// library and pushes the encoded bytes on to the file writer. What is left
// of a frame waits for the next chunk; destruction flushes the encoder's
// last frames downstream.
#pragma once

#include "audio/AudioStage.h"
#include "audio/WriterParams.h"

#include <cstdint>
#include <vector>

struct lame_global_struct;

namespace audio {

class EncoderMP3 : public AudioStage {
public:
    // bit_rate in bit/s (64000 for 64 kbit/s).
    explicit EncoderMP3(int32_t bit_rate);
    explicit EncoderMP3(const WriterParams& params)
        : EncoderMP3(params.bit_rate)
    {
    }
    ~EncoderMP3() override;

    // Encodes every whole frame the carried bytes and the chunk make. Empty
    // chunks and chunks of rate 0, bits 0 or other than 1 or 2 channels are
    // ignored; a change of channels or rate flushes the stream made so far
    // and starts a new one. When the encoder cannot be made (a rate or bit
    // rate it does not support) the audio is dropped.
    void on_data(const AudioChunk& chunk) override;
    AudioChunk get_data(int32_t) override { return {}; }

private:
    bool open(const AudioFormat& format);
    // Flushes the encoder's held frames downstream and releases it.
    void close();
    void encode_frame(const uint8_t* pcm);
    void feed_output(int bytes);

    int32_t m_bit_rate;
    lame_global_struct* m_lame { nullptr };
    AudioFormat m_format;
    int32_t m_frame_samples { 0 };
    size_t m_frame_bytes { 0 };
    std::vector<uint8_t> m_carry;
    size_t m_carry_fill { 0 };
    std::vector<int16_t> m_left, m_right;
    // Room for what one frame of input can release at once (the library
    // asks for 1.25 x samples + 7200 bytes); a smaller buffer makes it
    // refuse the frame and the audio would be lost.
    std::vector<uint8_t> m_out;
};

}
