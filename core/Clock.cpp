/*
 * Sleeping and a tick count built on the standard steady clock.
 */
#include "core/Clock.h"

#include <chrono>
#include <thread>

namespace os {

void sleep(double seconds)
{
    // Zero or negative periods sleep for zero milliseconds.
    auto milliseconds = seconds > 0 ? static_cast<int64_t>(seconds * 1000.0) : 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

uint32_t tick_count()
{
    using namespace std::chrono;
    // Truncating to 32 bits makes the count wrap every 2^32 ms.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}
