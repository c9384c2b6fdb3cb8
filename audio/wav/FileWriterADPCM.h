// Writes MS ADPCM WAV files (format tag 2) from the blocks of EncoderADPCM.
#pragma once

#include "audio/WriterParams.h"
#include "audio/wav/FileWriterWave.h"

namespace audio {

class FileWriterADPCM : public FileWriterWave {
public:
    // In create mode nothing is opened until the first chunk; in append mode
    // an existing file is continued (see FileWriterWave).
    FileWriterADPCM(StringView file_name, bool append);
    // As the writer factory makes it: file name and append flag of the params.
    explicit FileWriterADPCM(const WriterParams& params);
};

}
