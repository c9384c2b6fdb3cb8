// A message box the user must acknowledge: SDL's own window when video is
// available, otherwise the text on standard error. Either way the text is
// also written to the log.
#pragma once

#include "core/Text.h"

namespace platform {

void show_message_box(StringView text, StringView caption);

}
