// Gives back every hardware button that starts a program inside the
// installation folder, with the command it had before the program took it.
// Buttons of other programs stay as they are, even when their command merely
// holds the program's name.
#pragma once

#include "core/Text.h"

namespace setup {

// A null or empty folder releases nothing. Failures are logged only.
void release_program_buttons(const char16_t* install_folder, bool smartphone);

}
