// Whether the device is a smartphone (buttons are shortcut files) or a
// touch-screen device (buttons are registry keys).
#pragma once

namespace device {

// Asks the platform for its type and writes the log line
// "static_capability_is_smartphone=<type>". True for "smartphone" in any case.
bool detect_smartphone();
// detect_smartphone() on the first call, its answer from then on.
bool is_smartphone();

}
