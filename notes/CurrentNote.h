// The note being recorded or played: its file, its tag texts and the audio
// format the screens describe ("44kHz 16bit 64kbps").
#pragma once

#include "core/Text.h"

#include <cstdint>

namespace notes {

struct CurrentNote {
    String path;
    String artist;
    String title;
    String album;
    String format_name; // "mp3" for recordings, the reader's format for playback
    int32_t channels { 1 };
    int32_t sample_rate { 0 };
    int32_t bits_per_sample { 16 };
    int32_t bit_rate { 0 }; // bit/s
    double duration { 0.0 };

    // Sample rate in whole kHz, bits, and the bit rate in kbps unless it is 0.
    String format_text() const
    {
        String text = text::number(sample_rate / 1000) + u"kHz " + text::number(bits_per_sample) + u"bit";
        if (bit_rate != 0) {
            text += u' ';
            text += text::number(bit_rate / 1000);
            text += u"kbps";
        }
        return text;
    }
};

}
