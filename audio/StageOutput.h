// The output side of a stage: its link partner (a downstream input), guarded by
// the output lock.
#pragma once

#include "audio/AudioChunk.h"
#include "core/Lock.h"

namespace audio {

class AudioStage;
class StageInput;

class StageOutput {
public:
    StageOutput(AudioStage& stage, os::Lock& lock);
    StageOutput(const StageOutput&) = delete;
    StageOutput& operator=(const StageOutput&) = delete;

    // Pushes a chunk into the linked stage's on_data under that stage's lock
    // (taken after this side's lock); dropped silently when nothing is linked.
    void feed(const AudioChunk& chunk);
    // Calls the linked stage's on_idle the same way.
    void idle();
    bool is_connected();
    // The linked input, or none. Only for checks: the answer may be stale.
    StageInput* partner();

    AudioStage& stage() { return m_stage; }
    os::Lock& lock() { return m_lock; }

private:
    friend void connect(StageOutput& output, StageInput* input);
    friend void disconnect(StageInput& input);

    AudioStage& m_stage;
    os::Lock& m_lock;
    StageInput* m_partner { nullptr };
};

}
