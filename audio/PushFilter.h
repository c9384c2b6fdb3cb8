// A stage that transforms every chunk pushed into it and pushes the result on
// (gain, level meter, duration counter, encoders). Pulling through it pulls
// from upstream and returns the transformed chunk.
#pragma once

#include "audio/AudioStage.h"

namespace audio {

class PushFilter : public AudioStage {
public:
    // Under the stage lock: transform, then feed the result downstream.
    void on_data(const AudioChunk& chunk) override;
    AudioChunk get_data(int32_t count) override;

protected:
    // Called with the stage lock held.
    virtual AudioChunk transform(const AudioChunk& chunk) = 0;
};

}
