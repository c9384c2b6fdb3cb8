/*
 * Reads the platform type and keeps the smartphone answer in a function-local static.
 */
#include "device/DeviceKind.h"

#include "core/Log.h"
#include "core/Text.h"
#include "platform/DeviceInfo.h"

namespace device {

bool detect_smartphone()
{
    auto type = platform::platform_type();
    os::get_log() << "static_capability_is_smartphone=" << type << "\n";
    return text::equals_ignoring_case(text::widen(type), u"smartphone");
}

bool is_smartphone()
{
    // Initialised on the first call only, so the log line is written once unless
    // detect_smartphone() is called directly.
    static const bool smartphone = detect_smartphone();
    return smartphone;
}

}
