/*
 * Flushes the log before terminating, so the message survives the process ending at once.
 */
#include "core/Fatal.h"

#include "core/Log.h"
#include "platform/Process.h"

namespace os {

void fatal_error(StringView message, StringView place)
{
    get_log() << "Gluck: " << message << " @ " << place << "\n";
    flush_log();
    platform::process::terminate(0);
}

}
