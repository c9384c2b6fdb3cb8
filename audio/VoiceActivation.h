// Skips silence while recording: cuts the link from the level meter to the
// duration counter while the meter reports silence (so neither the file nor
// the recorded time grows) and restores it once sound returns. The owner
// calls check() on its periodic tick while a recording runs unpaused.
#pragma once

#include "audio/DurationCounter.h"
#include "audio/LevelMeter.h"

namespace audio {

class VoiceActivation {
public:
    VoiceActivation(LevelMeter& meter, DurationCounter& counter);

    // Returns true when the link is up after the check.
    bool check();

private:
    LevelMeter& m_meter;
    DurationCounter& m_counter;
};

}
