// Ends the process when an internal contract is broken.
#pragma once

#include "core/Text.h"

namespace os {

// Logs "Gluck: " + message + " @ " + place, flushes the log and ends the
// process at once with exit code 0.
[[noreturn]] void fatal_error(StringView message, StringView place);

}
