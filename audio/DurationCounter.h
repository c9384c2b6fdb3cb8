// Counts the seconds of audio that pass through it (the recorded time shown
// while recording); chunks pass on unchanged.
#pragma once

#include "audio/PushFilter.h"

namespace audio {

class DurationCounter : public PushFilter {
public:
    ~DurationCounter() override { unlink(); }
    double seconds();
    void reset();

protected:
    AudioChunk transform(const AudioChunk& chunk) override;

private:
    double m_seconds { 0.0 };
};

}
