// The input side of a stage: its link partner (an upstream output) and the
// stage's lock, which guards the partner pointer and serialises every call
// into the stage through this side.
#pragma once

#include "audio/AudioChunk.h"
#include "core/Lock.h"

#include <cstdint>

namespace audio {

class AudioStage;
class StageOutput;

class StageInput {
public:
    StageInput(AudioStage& stage, os::Lock& lock);
    StageInput(const StageInput&) = delete;
    StageInput& operator=(const StageInput&) = delete;

    // Pulls count frames (or blocks) from the linked upstream stage's
    // get_data, holding this side's lock so the link cannot be cut meanwhile;
    // an empty chunk when nothing is linked.
    AudioChunk pull(int32_t count);
    bool is_connected();

    AudioStage& stage() { return m_stage; }
    os::Lock& lock() { return m_lock; }

private:
    friend class StageOutput;
    friend void connect(StageOutput& output, StageInput* input);
    friend void disconnect(StageInput& input);

    AudioStage& m_stage;
    os::Lock& m_lock;
    StageOutput* m_partner { nullptr };
};

}
