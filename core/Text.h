// UTF-16 text, the program's one string type, and its conversions to the host's UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

using String = std::u16string;
using StringView = std::u16string_view;

namespace text {

// Converts UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string to_utf8(StringView text);
// Converts UTF-8 to UTF-16; malformed sequences become U+FFFD.
String from_utf8(std::string_view text);
// Widens ASCII (or Latin-1) text code unit by code unit.
String widen(std::string_view text);
// Lower-cases ASCII and Latin-1 letters; other code units are kept.
String to_lower(StringView text);
// Decimal text of a signed number.
String number(int64_t value);
// Compares ignoring the case of ASCII and Latin-1 letters.
bool equals_ignoring_case(StringView a, StringView b);

}
