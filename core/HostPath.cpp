/*
 * Expands a device path's macros and maps the result to its host path.
 */
#include "core/HostPath.h"

#include "core/Path.h"
#include "platform/DeviceNamespace.h"

namespace os {

std::optional<std::string> host_path(StringView device_path)
{
    return platform::DeviceNamespace::current()->to_host(expand_path(device_path));
}

}
