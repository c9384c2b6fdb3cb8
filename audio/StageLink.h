// Linking stages: joins one stage's output to another stage's input.
//
// Each side's partner pointer is changed only under that side's own lock, and
// the two locks are never held together here, so linking can neither deadlock
// against a push (output lock, then input lock) nor against a pull (input lock,
// then upstream locks). Once connect() returns, no push into the old partner
// and no pull through the relinked input is still running, so the old partner
// may be destroyed.
#pragma once

#include "audio/StageInput.h"
#include "audio/StageOutput.h"

namespace audio {

// Detaches output from its old partner (clearing both pointers), then links
// it to input. connect(output, nullptr) only detaches.
void connect(StageOutput& output, StageInput* input);
inline void connect(StageOutput& output, StageInput& input) { connect(output, &input); }
// Detaches an input from whatever output feeds it.
void disconnect(StageInput& input);

}
