#include "platform/HostLocale.h"

#include <cstdlib>

namespace platform {

std::string message_locale()
{
    // The order in which the C library itself picks the messages locale.
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return {};
}

}
