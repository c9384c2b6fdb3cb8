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
    // Hands what the writer holds back to the file now; false when that
    // failed. Writers that write every chunk at once have nothing to do.
    virtual bool flush() { return is_ok(); }
    // The chain above ran empty: a good moment to put held-back data on
    // disk, so a killed recording loses at most what is still on its way.
    void on_idle() override { flush(); }
    // Bytes taken so far, counting what the file held when it was opened for
    // appending; -1 when the writer does not count them.
    virtual int64_t total_bytes() { return -1; }

    AudioChunk get_data(int32_t) override { return {}; }
};

}
