// Time services: sleeping and the system tick count.
#pragma once

#include <cstdint>

namespace os {

// Sleeps for a period in seconds, rounded down to whole milliseconds.
void sleep(double seconds);
// Milliseconds since an arbitrary start, wrapping at 2^32 as the device's does.
uint32_t tick_count();

}
