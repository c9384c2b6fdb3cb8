// Reads contacts from vCard text (versions 2.1, 3.0 and 4.0): the name, the
// telephone numbers and the photo. The text comes from outside the program,
// so every size is bounded: a photo that is too large, not base64 or only a
// link gives no photo, and the card is kept all the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct VCard {
    std::u16string name;
    std::vector<std::u16string> numbers;
    std::vector<uint8_t> photo; // the picture file's bytes; empty when none
};

class VCardReader {
public:
    // A photo whose decoded size would pass this is dropped.
    static constexpr size_t max_photo_bytes = 1 << 20;
    // Numbers kept per card; further TEL lines are ignored.
    static constexpr size_t max_numbers = 32;

    // Every card (BEGIN:VCARD ... END:VCARD) of the text; a card without its
    // END line at the end of the text is kept as far as it goes.
    static std::vector<VCard> parse(std::string_view text);

    // Standard base64 with whitespace ignored and "=" padding; false on any
    // other character, on a broken end, or when the result would pass limit.
    static bool decode_base64(std::string_view text, size_t limit, std::vector<uint8_t>& out);
};

// True when two phone numbers name the same line: spaces, dashes, dots,
// slashes and brackets do not count, and "+<country code><rest>" matches a
// number that is just <rest>.
bool phone_numbers_match(std::u16string_view a, std::u16string_view b);

}
