// The emergency-number list is a registry value any program on the device
// may write. Whatever it holds, the dialer keeps only non-empty digit
// strings, and no key sequence makes it call anything but a kept number.
#include "core/EmergencyDialer.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    String list;
    size_t half = size / 2;
    for (size_t i = 0; i + 1 < half; i += 2)
        list += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    String called;
    EmergencyDialer dialer([&](StringView number) {
        called = String(number);
        return true;
    });
    dialer.set_numbers(list);
    for (const String& number : dialer.numbers()) {
        if (number.empty() || number.find_first_not_of(u"0123456789") != String::npos)
            std::abort();
    }
    // The rest of the input is a key sequence.
    for (size_t i = half; i < size; ++i) {
        called.clear();
        bool placed = dialer.key_pressed(static_cast<skin::KeyCode>(data[i] % skin::key_code_count));
        if (placed) {
            bool listed = false;
            for (const String& number : dialer.numbers())
                listed = listed || number == called;
            if (!listed)
                std::abort();
        }
    }
    return 0;
}
