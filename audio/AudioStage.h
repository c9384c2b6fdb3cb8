// A stage of an audio chain: something that takes chunks pushed into it
// (on_data) and/or hands chunks out when pulled (get_data). Every stage has
// one lock guarding its fields, an input side and an output side; links
// between stages join one stage's output to another's input (StageLink.h).
//
// Locking: a push runs downstream under the receiving stage's lock, nested in
// chain order (upstream lock first). A pull runs upstream under the pulling
// side's input lock. The output side's partner pointer is guarded by the
// output lock, which is the stage lock unless the stage asks for a separate
// one (ActiveBuffer feeds downstream from its worker without its own lock).
#pragma once

#include "audio/AudioChunk.h"
#include "audio/StageInput.h"
#include "audio/StageOutput.h"
#include "core/Lock.h"

#include <cstdint>

namespace audio {

class AudioStage {
public:
    enum class OutputLock { Shared, Separate };

    explicit AudioStage(OutputLock output_lock = OutputLock::Shared);
    // Detaches both sides, so no partner keeps a pointer to this stage. This
    // runs after the derived parts are gone, too late for a stage that is
    // fed or pulled meanwhile: see unlink().
    virtual ~AudioStage();
    AudioStage(const AudioStage&) = delete;
    AudioStage& operator=(const AudioStage&) = delete;

    // A chunk pushed into this stage; runs with this stage's lock held by the
    // feeding link.
    virtual void on_data(const AudioChunk& chunk) = 0;
    // Up to count frames (PCM) or blocks (block-coded data); an empty chunk
    // when there is none. Producers that only push return an empty chunk.
    virtual AudioChunk get_data(int32_t count) = 0;
    // The chain above has nothing more queued for now (the ActiveBuffer ran
    // empty). A stage that holds data back for bigger writes hands it on
    // here, so a program killed mid-recording loses little; the default
    // passes the news downstream. Runs under this stage's lock, like on_data.
    virtual void on_idle() { m_output.idle(); }

    // Detaches both sides and returns once no push into this stage and no
    // pull through it is running; afterwards none can start. Every stage
    // class with state or overrides of its own calls it first thing in its
    // destructor, while those still exist: a push arriving during the
    // destruction would otherwise run on freed members or reach a pure
    // virtual function. A stage that must still feed downstream while it
    // goes (a flush) detaches its input first and its output after that.
    void unlink();

    StageInput& input() { return m_input; }
    StageOutput& output() { return m_output; }
    os::Lock& lock() { return m_lock; }

protected:
    os::Lock m_lock;
    // Guards the output partner when the stage asked for a separate lock.
    os::Lock m_output_lock;
    StageInput m_input;
    StageOutput m_output;
};

}
