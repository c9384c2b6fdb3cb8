// Shortcut files in the device's Windows folder can be written by anything
// on the device. A parsed command must write back to the same file contents.
#include "core/Shortcut.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view contents(reinterpret_cast<const char*>(data), size);
    auto command = os::parse_shortcut(contents);
    if (!command)
        return 0;
    auto again = os::parse_shortcut(os::format_shortcut(*command));
    if (!again || *again != *command)
        std::abort();
    return 0;
}
