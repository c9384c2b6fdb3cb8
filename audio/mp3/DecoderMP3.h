// Turns the MP3 frames FileReaderMP3 hands out into 16-bit PCM with the MPEG
// audio decoder library, one frame at a time, carrying what the player does
// not take yet. A frame that does not decode gives nothing, and the next
// frame is pulled.
#pragma once

#include "audio/PullFilter.h"

#include <mad.h>

namespace audio {

class DecoderMP3 : public PullFilter {
public:
    DecoderMP3();
    ~DecoderMP3() override;

    // Also forgets the bytes earlier frames left for later ones, so that
    // after a seek no frame is decoded from data of another place.
    void clear_carry() override;

protected:
    // Decodes one frame (its bytes and a few zeros after them); empty on a
    // decoding error or a frame of a sample rate the program does not play.
    AudioChunk transform(const AudioChunk& frame) override;

private:
    mad_stream m_stream;
    mad_frame m_frame;
    mad_synth m_synth;
};

}
