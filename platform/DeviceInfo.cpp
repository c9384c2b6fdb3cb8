/*
 * Compares TELLMARK_PLATFORM case-insensitively with "smartphone"; an unset or different value
 * gives "PocketPC".
 */
#include "platform/DeviceInfo.h"

#include <cstdlib>
#include <strings.h>

namespace platform {

std::string platform_type()
{
    const char* value = std::getenv("TELLMARK_PLATFORM");
    if (value && ::strcasecmp(value, "smartphone") == 0)
        return "SmartPhone";
    return "PocketPC";
}

}
