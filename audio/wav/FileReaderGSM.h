// Reads GSM 6.10 WAV files (format tag 49, 8000 Hz mono, 65-byte blocks): whole blocks, for DecoderGSM behind it.
#pragma once

#include "audio/wav/FileReaderWave.h"

namespace audio {

class FileReaderGSM : public FileReaderWave {
public:
    // Opens and parses the file; is_valid() tells whether it is one this
    // reader can hand out.
    explicit FileReaderGSM(StringView file_name);
};

}
