// Synchronous playback of a sound file (the start and end beeps) through the
// same waveOut device as everything else: returns once the sound has been
// heard. Any WAV the playback readers take will do; files longer than a
// beep's sensible length are cut at 30 seconds.
#pragma once

#include "core/Text.h"

namespace platform {

// False (and nothing heard) when the file cannot be read or the device
// cannot be opened; the reason goes to the log.
bool play_sound(StringView path);

}
