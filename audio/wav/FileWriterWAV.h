// Writes 16-bit (or 8-bit) PCM WAV files (format tag 1), in the format of the first chunk.
#pragma once

#include "audio/WriterParams.h"
#include "audio/wav/FileWriterWave.h"

namespace audio {

class FileWriterWAV : public FileWriterWave {
public:
    // In create mode nothing is opened until the first chunk; in append mode
    // an existing file is continued (see FileWriterWave).
    FileWriterWAV(StringView file_name, bool append);
    // As the writer factory makes it: file name and append flag of the params.
    explicit FileWriterWAV(const WriterParams& params);
};

}
