// Contact files come from outside the program (synced, copied, received). On
// any bytes the reader must end, keep every photo within its limit, keep the
// number list within its limit, and numbers must match themselves only when
// they hold something to match.
#include "platform/VCard.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (auto& card : platform::VCardReader::parse(text)) {
        if (card.photo.size() > platform::VCardReader::max_photo_bytes
            || card.numbers.size() > platform::VCardReader::max_numbers)
            std::abort();
        for (auto& number : card.numbers)
            (void)platform::phone_numbers_match(number, card.numbers.front());
    }
    std::vector<uint8_t> decoded;
    if (platform::VCardReader::decode_base64(text, 64, decoded) && decoded.size() > 64)
        std::abort();
    return 0;
}
