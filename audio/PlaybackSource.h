// What playback plays: a file reader with the decoder stage its format needs
// linked behind it, as the source factory makes it. The player pulls 16-bit
// (or 8-bit) PCM from output(); the queries are the reader's.
#pragma once

#include "audio/StageOutput.h"
#include "core/Text.h"

#include <cstdint>

namespace audio {

class PlaybackSource {
public:
    virtual ~PlaybackSource() = default;

    virtual bool is_valid() = 0;
    virtual bool at_end() = 0;
    virtual int32_t channels() = 0;
    virtual int32_t bits_per_sample() = 0;
    virtual int32_t sample_rate() = 0;
    virtual int32_t bit_rate() = 0;
    virtual double duration() = 0;
    // Moves the reader and drops what the decoder still carries.
    virtual void seek(double seconds) = 0;

    // The end of the chain: link it to the player's input.
    virtual StageOutput& output() = 0;
    // "PCM", "ADPCM", "GSM", "Vorbis", "MPC" or "mp3".
    virtual const String& format_name() const = 0;
    // A title stored in the file (MP3's ID3v1 title), else empty.
    virtual const String& title() const = 0;
};

}
