// Reads MS ADPCM WAV files (format tag 2): whole blocks, for DecoderADPCM behind it.
#pragma once

#include "audio/wav/FileReaderWave.h"

namespace audio {

class FileReaderADPCM : public FileReaderWave {
public:
    // Opens and parses the file; is_valid() tells whether it is one this
    // reader can hand out.
    explicit FileReaderADPCM(StringView file_name);
};

}
