// Where a device path lies on the host: macros expanded, then mapped through the
// device namespace. Nothing when the path is longer than the device allows.
#pragma once

#include "core/Text.h"

#include <optional>
#include <string>

namespace os {

std::optional<std::string> host_path(StringView device_path);

}
