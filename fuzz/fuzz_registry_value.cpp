// Registry values come from a database that any process may write: the first
// byte picks the stored type, the rest is the value's data. Also feeds the
// data through the host text conversions, which read names from the same store.
#include "core/Text.h"
#include "platform/RegistryStore.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    platform::RegValue value { static_cast<platform::RegType>(data[0] % 5), { data + 1, data + size } };
    if (auto text = value.as_string()) {
        auto utf8 = text::to_utf8(*text);
        if (text::to_utf8(text::from_utf8(utf8)) != utf8)
            std::abort(); // UTF-8 made by us must survive a round trip
    }
    if (auto number = value.as_dword(); number && value.data.size() != 4)
        std::abort();
    text::from_utf8(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
