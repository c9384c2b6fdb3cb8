// The last stage of a recording chain: takes chunks pushed into it and writes
// them to a file, finalising the file when it is destroyed. It is a consumer
// only, so pulling from it yields nothing.
#pragma once

#include "audio/AudioStage.h"

namespace audio {

class FileWriter : public AudioStage {
public:
    // False once writing failed; later chunks are then not written.
    virtual bool is_ok() = 0;

    AudioChunk get_data(int32_t) override { return {}; }
};

}
