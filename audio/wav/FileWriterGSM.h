// Writes GSM 6.10 WAV files (format tag 49) from the 65-byte blocks of EncoderGSM.
#pragma once

#include "audio/WriterParams.h"
#include "audio/wav/FileWriterWave.h"

namespace audio {

class FileWriterGSM : public FileWriterWave {
public:
    // In create mode nothing is opened until the first chunk; in append mode
    // an existing file is continued (see FileWriterWave).
    FileWriterGSM(StringView file_name, bool append);
    // As the writer factory makes it: file name and append flag of the params.
    explicit FileWriterGSM(const WriterParams& params);
};

}
