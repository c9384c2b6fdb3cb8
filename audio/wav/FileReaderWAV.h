// Reads PCM WAV files (format tag 1): whole frames as 16-bit (or 8-bit) PCM chunks.
#pragma once

#include "audio/wav/FileReaderWave.h"

namespace audio {

class FileReaderWAV : public FileReaderWave {
public:
    // Opens and parses the file; is_valid() tells whether it is one this
    // reader can hand out.
    explicit FileReaderWAV(StringView file_name);
};

}
